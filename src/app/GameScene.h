#pragma once
// Scene assembly: the boot scene (build index 0) and the game scene (1), built from the level file.
#include "board/LevelFile.h"

namespace engine {
class World;
}
struct AppOptions;

constexpr int kBootScene = 0;
constexpr int kGameScene = 1;

void RegisterScenes(engine::World& world, const LevelFile& level, const AppOptions& options);
void BuildGameScene(engine::World& world, const LevelFile& level, const AppOptions& options);
