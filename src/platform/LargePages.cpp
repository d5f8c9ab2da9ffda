#include "platform/LargePages.h"

#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__EMSCRIPTEN__) && UINTPTR_MAX > 0xFFFFFFFFu
#define CELLKEEP_LARGE_PAGES 1
#include <sys/mman.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25  // Linux 6.1 on; an older kernel says no
#endif
#endif

namespace platform {

bool GatherHeapIntoLargePages() {
#ifdef CELLKEEP_LARGE_PAGES
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return false;
  bool gathered = false;
  char line[512];
  while (std::fgets(line, sizeof line, maps)) {
    if (!std::strstr(line, "[heap]")) continue;
    uintptr_t begin = 0, end = 0;
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR, &begin, &end) != 2) continue;
    // Whole 2 MB pages only: the partial one at the top is where the heap grows next.
    const uintptr_t from = (begin + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t to = end & ~(kLarge - 1);
    if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_COLLAPSE) == 0) gathered = true;
  }
  std::fclose(maps);
  return gathered;
#else
  return false;
#endif
}

}  // namespace platform
