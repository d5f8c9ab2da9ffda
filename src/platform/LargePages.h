#pragma once
// Asks for the heap in 2 MB pages. A big board's objects are spread over hundreds of megabytes,
// and with 4 KB pages nearly every object a frame touches also costs a walk of the page tables:
// that, not the work, is what made a frame's cost grow faster than the board. Call it once, first
// thing in main, before the board is built. Only where the C library and the kernel allow it
// (64-bit Linux with glibc); elsewhere, and when asked twice, it does nothing.
namespace platform {
// Returns whether the heap now grows into memory marked for large pages.
bool AskForLargePages();
}  // namespace platform
