#pragma once
// What a knight sees of a mill: a work target that is either still being worked off or complete.
// The mill itself (economy/Train) derives from it, so the knights find mills without knowing them.
#include "board/GameTypes.h"
#include "units/IndicatorHandler.h"

class MillTarget : public IndicatorHandler {
 public:
  TRAIN_STATE TrainState = PROGRESS;
};
