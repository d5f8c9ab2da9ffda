#include "engine/Component.h"
