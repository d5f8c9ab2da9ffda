#pragma once
// A world stepped at a fixed 1/60 s for the interface's tests.
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/CollectionManager.h"
#include "engine/World.h"
#include "ui/UIManager.h"
#include "engine/SteppedWorld.h"  // tests/engine

namespace uitest {

using enginetest::kDt;
using UiWorld = enginetest::SteppedWorld;

}  // namespace uitest
