#pragma once
// Whether this build may start threads of its own (the browser's build runs on one).
namespace engine {
#ifdef __EMSCRIPTEN__
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif
}  // namespace engine
