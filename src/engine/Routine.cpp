// Routines are scheduled by the World (World.cpp); the coroutine type lives in the header.
#include "engine/Routine.h"
