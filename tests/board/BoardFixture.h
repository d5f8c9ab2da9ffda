#pragma once
// A small game scene for the board's tests: camera, indicator containers, the board built from a
// level made in code, the real unit templates, the home and the wallet. Stepped at a fixed dt.
#include <memory>
#include <optional>
#include <string>

#include "board/Cell.h"
#include "board/CellDataFile.h"
#include "board/LevelFile.h"
#include "engine/Clock.h"
#include "engine/Prefs.h"
#include "engine/World.h"

class GridHelper;
class GameManager;

// A w × h board: cell k = row * w + col at (col, 0, row), four neighbours (left, right, back, front),
// every cell ACTIVE / NONE; no gate cell unless a test sets one.
LevelFile GridLevel(int w, int h);
void SetCell(LevelFile& level, int k, CELL_GRID_TYPE type, CELL_ITEM item, int heroPower = 0,
             int enemyPower = 0, float enemyHelth = 0.0f);

class BoardWorld {
 public:
  explicit BoardWorld(LevelFile level);
  ~BoardWorld();

  void Launch();
  void Quit() { world.Quit(); }
  void Frames(int n, float dt = 1.0f / 60.0f);

  GridHelper& grid() const;
  GameManager& manager() const;
  Cell& cell(int k) const;
  std::optional<CellDataFile> Stored(int k);
  void Store(int k, const CellDataFile& rec);
  // Plants the quit moment `seconds` before the clock's present.
  void QuitMomentAgo(double seconds);
  int KnightCount() const;

  engine::World world;
  std::shared_ptr<engine::MemoryPrefs> prefs;
  std::shared_ptr<engine::ManualClock> clock;
  LevelFile level;
};

CellDataFile Record(CELL_GRID_TYPE type, CELL_ITEM item, int heroPower = 0, int enemyPower = 0,
                    float enemyHelth = 0.0f);
