#pragma once
// The bots the simulator knows; MakeStrategy (app/SimStrategy.cpp) lists them by name.
#include <memory>

#include "app/SimStrategy.h"

std::unique_ptr<Strategy> MakeIdleStrategy();
std::unique_ptr<Strategy> MakeGreedyStrategy();
std::unique_ptr<Strategy> MakeMergeFirstStrategy();
std::unique_ptr<Strategy> MakeMillsFirstStrategy();
std::unique_ptr<Strategy> MakeUpgradesFirstStrategy();
