// The stored pile reader: any text gives a pile of coins or gems at a finite position, or a reason.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "economy/StoredPile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  const auto pile = ParseStoredPile(std::string_view(reinterpret_cast<const char*>(data), size), why);
  if (!pile) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (pile->kind != COINS && pile->kind != GEMS) std::abort();
  for (int a = 0; a < 3; ++a)
    if (!std::isfinite(pile->position[a])) std::abort();
  return 0;
}
