// Placeholder until the window backend lands: the program says how to play headless instead.
#include <iostream>

#include "app/Commands.h"

int RunPlay(const PlayOptions&) {
  std::cerr << "cellkeep: this build has no window backend yet; use 'cellkeep drive'\n";
  return 1;
}
