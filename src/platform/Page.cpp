/*
 * Ignores hooks and notices; ScreenToClient only flips y within the drawable's height.
 */
#include "platform/Page.h"

namespace platform {

void InstallPageHooks(PageHooks) {}
void ShowPageNotice(const std::string&) {}
glm::vec2 ScreenToClient(glm::vec2 p, glm::ivec2 drawable) { return {p.x, float(drawable.y) - p.y}; }

}  // namespace platform
