#include "engine/GameObject.h"
