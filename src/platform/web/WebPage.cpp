// The page side of the web build: the exported entry points the page's script calls.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/Page.h"

namespace platform {

namespace {
PageHooks& Hooks() {
  static PageHooks hooks;
  return hooks;
}
}  // namespace

void InstallPageHooks(PageHooks hooks) {
  Hooks() = std::move(hooks);
  EM_ASM({ if (Module.cellkeepStarted) Module.cellkeepStarted(); });
}

void ShowPageNotice(const std::string& text) {
  EM_ASM({ if (Module.cellkeepNotice) Module.cellkeepNotice(UTF8ToString($0)); }, text.c_str());
}

glm::vec2 ScreenToClient(glm::vec2 p, glm::ivec2 drawable) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  const double sx = drawable.x > 0 ? cssW / drawable.x : 1.0, sy = drawable.y > 0 ? cssH / drawable.y : 1.0;
  const double left = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().left; });
  const double top = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().top; });
  return {float(left + p.x * sx), float(top + (drawable.y - p.y) * sy)};
}

}  // namespace platform

// Page events, numbered as the page's script sends them.
extern "C" EMSCRIPTEN_KEEPALIVE void cellkeep_page_event(int kind) {
  auto& h = platform::Hooks();
  switch (kind) {
    case 0: if (h.visibility) h.visibility(true); break;
    case 1: if (h.visibility) h.visibility(false); break;
    case 2: if (h.leave) h.leave(); break;
    case 3: if (h.back) h.back(); break;
    default: break;
  }
}

// One driver line in, its answer out (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* cellkeep_drive(const char* line) {
  static std::string answer;
  auto& h = platform::Hooks();
  answer = h.drive ? h.drive(line ? line : "") : R"({"ok": false, "error": "the game is not running yet"})";
  return answer.c_str();
}
