#pragma once
// The board's level load: every cell's stored record, the units on it, the gate, the home's
// indicator, a won level kept won; the time away since the last quit and the progress it brings;
// and the level reset. It keeps nothing of its own: it works on the board (GridHelper) it is given.
#include <cstdint>
#include <optional>

class GridHelper;

class LevelLoad {
 public:
  static constexpr const char* kQuitKey = "sysString";  // the last moment the game ran
  static constexpr const char* kNoHomeWarning = "Level load: the scene has no Home; its indicator is not placed";

  explicit LevelLoad(GridHelper& grid) : grid_(grid) {}

  // Seconds since the stored quit moment, nullopt when the stored text is no valid code.
  std::optional<double> TimeSceneLastOpen();
  // Whole offline seconds: truncated, negative spans (clock set back) give 0, saturated at INT32_MAX.
  static int32_t OfflineSeconds(std::optional<double> span);
  // Offline damage (or mill work) for `seconds` away: seconds × 10 × power ÷ defend, finite;
  // 0 when defend is 0 or less.
  static float OfflineDamage(int32_t seconds, int32_t heroPower, int32_t defendPower);
  void LoadBoard();             // the cells, the home indicator, the time away, the game state
  void LoadCells();             // every cell's record, free cells, units, the gate
  void ApplyOfflineProgress();  // part of LoadBoard
  void ResetLevel();            // the level as the level file gives it, stored; then the scene reloads

 private:
  void PlaceHomeIndicator();

  GridHelper& grid_;
};
