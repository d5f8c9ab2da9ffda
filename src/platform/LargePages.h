#pragma once
// Gathers the heap into 2 MB pages. A big board's objects are spread over hundreds of megabytes,
// and with 4 KB pages nearly every object a frame touches also costs a walk of the page tables:
// that, not the work, is what made a frame's cost grow faster than the board. Call it once the
// board is built (after a launch's first frame): the board's memory is copied into large pages
// there and then (some milliseconds per 100 MB); the heap's top, where the next things go, stays in
// small pages, so nothing is made resident that was not already. Only where the C library and the
// kernel allow it (64-bit Linux with glibc); elsewhere it does nothing.
namespace platform {
// Returns whether some of the heap is now in large pages.
bool GatherHeapIntoLargePages();
}  // namespace platform
