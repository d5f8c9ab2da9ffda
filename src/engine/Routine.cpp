#include "engine/Routine.h"
