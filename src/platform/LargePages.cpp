#include "platform/LargePages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__EMSCRIPTEN__) && UINTPTR_MAX > 0xFFFFFFFFu
#define CELLKEEP_LARGE_PAGES 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

bool AskForLargePages() {
#ifdef CELLKEEP_LARGE_PAGES
  static bool asked = false;
  if (asked) return false;
  asked = true;
  // The heap grows by this much at once, so one mark covers the boards played (a 40,000-cell board
  // holds about 250 MB). Only address space: a page is resident once something is written to it.
  constexpr size_t kReach = size_t{512} << 20;
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  if (mallopt(M_TOP_PAD, static_cast<int>(kReach)) != 1) return false;
  // Make the heap grow now, while it is small, with blocks under the size that gets a mapping of
  // its own; the pad then stays with the heap's top when they are freed.
  char* const before = static_cast<char*>(sbrk(0));
  void* held[16];
  int n = 0;
  while (n < 16 && static_cast<char*>(sbrk(0)) == before) held[n++] = std::malloc(64 << 10);
  while (n > 0) std::free(held[--n]);
  const uintptr_t from = (reinterpret_cast<uintptr_t>(before) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kLarge - 1);
  if (to <= from) return false;
  // Pages not written yet come as 2 MB pages from here on; a kernel without them says no.
  return madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
#else
  return false;
#endif
}

}  // namespace platform
