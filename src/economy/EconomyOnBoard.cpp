/*
 * Has the unit spawner make the home's indicator and hands it to Home, which wires it up; a world
 * without a home gets only a log warning.
 */
#include "economy/EconomyOnBoard.h"

#include "board/GridHelper.h"
#include "board/LevelLoad.h"
#include "economy/Home.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "units/UnitSpawner.h"

void EconomyOnBoard::PlaceHomeIndicator(GridHelper& grid) {
  Home* home = grid.world().FindObjectOfType<Home>();
  if (!home) {
    grid.world().log().Warning(LevelLoad::kNoHomeWarning);
    return;
  }
  // Without an IndicatorPos, the home's own position serves.
  glm::vec3 anchor = home->IndicatorPos ? home->IndicatorPos->position() : home->transform().position();
  home->SetCurrentIndicator(UnitSpawner(grid).MakeIndicator(grid.HomeIndicatorPrefab, anchor, grid.EnemyIndicators));
}
