#pragma once
// What the HUD shows changes below it: the wallet, the knight price and count, the home, the mills.
// The folders below the HUD raise these where the change happens, and the HUD (ui/UIManager)
// subscribes when it is created, so every refresh runs at the very moment of the change, in the
// order the changes come. The world holds one (world().registry().Shared<GameSignals>()), made on the
// first ask, so it is there for the HUD and the wallet whichever of them is created first.
#include <cstdint>
#include <functional>

#include "engine/Signal.h"

class TrainIndicator;

struct GameSignals {
  Signal<int32_t> CoinsChanged;  // the balance just written
  Signal<int32_t> GemsChanged;
  Signal<> KnightCostChanged;    // the game manager's knight price
  Signal<> KnightCountChanged;   // a knight bought or gone
  Signal<> HomeChanged;          // the home's ring placed: its upgrade button wants judging
  Signal<TrainIndicator*> MillPanelOpened;  // an unlocked mill put up its production panel
  // A mill panel asks for the automate question; the action runs on "yes".
  Signal<std::function<void()>> AutomateAsked;
  // The HUD hands out how to open its own win panel (empty when no HUD answers): a chest asks when it
  // drops, so a reward paid after a reload never opens the next scene's panel.
  Signal<std::function<void()>&> WinPanelOpener;
};
