// The stored cell record reader: any text either gives a record that writes back and reads back
// the same, or nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "board/CellDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto rec = ParseCellData(text);
  if (!rec) return 0;
  const auto again = ParseCellData(ToJson(*rec));
  if (!again || !(*again == *rec)) std::abort();
  return 0;
}
