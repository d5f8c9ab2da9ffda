// The level loader: any text is a level or a refusal (LevelError), nothing else.
#include <cstdint>
#include <string>

#include "board/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)ParseLevelText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  } catch (const LevelError&) {
  }
  return 0;
}
