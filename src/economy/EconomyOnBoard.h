#pragma once
// The economy's side of the board's BoardEconomy: the home's ring, placed at the level load. The
// scene provides one to its world when it builds the economy (app/GameScene's BuildEconomy).
#include "board/BoardEconomy.h"

class EconomyOnBoard final : public BoardEconomy {
 public:
  void PlaceHomeIndicator(GridHelper& grid) override;
};
