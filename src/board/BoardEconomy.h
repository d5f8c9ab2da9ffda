#pragma once
// What the level load asks of the economy: the home's ring over the board. The economy implements
// it (economy/EconomyOnBoard) and the scene provides it to the world
// (world().registry().Provided<BoardEconomy>()).
class GridHelper;

class BoardEconomy {
 public:
  virtual ~BoardEconomy() = default;
  virtual void PlaceHomeIndicator(GridHelper& grid) = 0;  // warns when the scene has no home
};
