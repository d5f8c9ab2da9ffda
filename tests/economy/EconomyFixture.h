#pragma once
// A small game scene for the economy's tests: camera, the real HUD, a 4 x 3 board built from a level
// made in code, the home, the mills and the wallet. Stepped at a fixed dt; restartable on one store.
#include <memory>
#include <string>

#include "board/CellDataFile.h"
#include "board/LevelFile.h"
#include "engine/Clock.h"
#include "engine/Prefs.h"
#include "engine/World.h"

class CollectionManager;
class GameManager;
class Home;
class Train;
class TrainIndicator;
namespace engine {
class Button;
class GameObject;
}  // namespace engine

// Cells k = row * 4 + col at (col, 0, row), four neighbours each, all ACTIVE / NONE.
// withMill: one mill over cells 5 and 6 (box centred at (1.5, 0, 1), 2 x 1.2 x 1; centre cell 6),
// progress time 10 s, yield 8, price 256.
LevelFile EconomyLevel(bool withMill = true);
// The same with a home that does not produce, so that only the coins under test move.
LevelFile QuietLevel(bool withMill = true);
void PutCell(LevelFile& level, int k, CELL_GRID_TYPE type, CELL_ITEM item, int heroPower = 0,
             int enemyPower = 0, float enemyHelth = 0.0f);

class EconomyWorld {
 public:
  explicit EconomyWorld(LevelFile level = EconomyLevel());
  ~EconomyWorld();

  void Launch();            // builds the scene and runs one frame (the level load)
  void Restart();           // quit, then launch again on the same store
  void Frames(int n, float dt = 1.0f / 60.0f);
  void Seconds(double s, float dt = 1.0f / 60.0f);

  CollectionManager& wallet() const;
  GameManager& manager() const;
  Home& home() const;
  Train* mill() const;               // the locked mill, or nullptr
  TrainIndicator* panel() const;     // the mill's panel once unlocked, or nullptr
  engine::Button* Button(const std::string& path) const;  // "Mill0/CoinsBTN", "HomeUpgradeBTN", ...
  bool Click(const std::string& path);  // as the driver does: only when usable
  int Coins() const;
  int Gems() const;
  int PickupCount() const;

  std::shared_ptr<engine::MemoryPrefs> prefs;
  std::shared_ptr<engine::ManualClock> clock;
  engine::World world;
  LevelFile level;
  engine::GameObject* coinCounter = nullptr;  // the HUD target of coin icons, in the running scene
};
