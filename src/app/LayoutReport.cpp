/*
 * Turns the world's canvases into a JSON list of what is on screen. ReportLayout orders the
 * enabled canvases by sortOrder and sends one Walk through them; it goes down each object tree,
 * parents before children, and appends to one shared array, so the list follows the drawing order.
 * Canvas units become pixels as each element is written.
 */
#include "app/LayoutReport.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

using nlohmann::json;

namespace {

struct Walk {
  float k;
  json& out;

  static const char* KindOf(const engine::GameObject& go, const engine::Image* img) {
    if (go.GetComponent<engine::Button>()) return "button";
    // Visit passes null for a hidden image, so a text over an invisible image still counts as
    // text; with a visible one the image decides.
    if (go.GetComponent<engine::Text>() && !img) return "text";
    if (img && (img->sprite == "panel" || img->sprite.empty() || img->sprite == "bar")) return "panel";
    return "image";
  }

  // Origin and size become two opposite corners: min (10, 20), size (30, 40) and k = 2 give 20,
  // 40, 80, 120.
  json Rect(const engine::ScreenRect& r) const {
    return {r.min.x * k, r.min.y * k, (r.min.x + r.size.x) * k, (r.min.y + r.size.y) * k};
  }

  void Visit(engine::GameObject& go) {
    if (!go.activeSelf() || go.destroyed()) return;
    if (auto* rect = go.GetComponent<engine::RectUI>()) {
      engine::ScreenRect r = rect->screenRect();
      // as drawn: scale tweens grow an element about its pivot
      const glm::vec3 s = go.transform().lossyScale();
      if (s.x != 1.0f || s.y != 1.0f) {
        const glm::vec2 pivot = rect->pivotPosition();
        // With pivot 100, min 80, size 40 and scale 1.5, min becomes 70 and the size 60: the pivot
        // stays put.
        r.min = pivot + (r.min - pivot) * glm::vec2(s.x, s.y);
        r.size *= glm::abs(glm::vec2(s.x, s.y));
      }
      auto* img = go.GetComponent<engine::Image>();
      if (img && (!img->enabled() || img->color.a <= 0.002f)) img = nullptr;
      auto* text = go.GetComponent<engine::Text>();
      if (text && (!text->enabled() || text->text.empty() || text->color.a <= 0.002f || text->fontSize <= 0))
        text = nullptr;
      auto* button = go.GetComponent<engine::Button>();
      if (img || text || (button && button->enabled())) {
        json e{{"name", go.name()}, {"kind", KindOf(go, img)}, {"rect", Rect(r)}};
        if (text) {
          e["text"] = text->text;
          e["fontSize"] = text->fontSize * std::max(std::abs(s.x), std::abs(s.y)) * k;
        }
        if (button) e["interactable"] = button->interactable && button->enabled();
        out.push_back(std::move(e));
      }
    }
    engine::Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) Visit(t.child(i)->gameObject());
  }
};

}  // namespace

json ReportLayout(engine::World& world, float pixelsPerUnit) {
  std::vector<engine::Canvas*> canvases;
  for (engine::Canvas* c : world.FindObjectsOfType<engine::Canvas>())
    if (c->enabled()) canvases.push_back(c);
  // Stable, so canvases with equal sortOrder keep the order the world gave them in.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](engine::Canvas* a, engine::Canvas* b) { return a->sortOrder < b->sortOrder; });
  json elements = json::array();
  Walk walk{pixelsPerUnit, elements};
  for (engine::Canvas* c : canvases) walk.Visit(c->gameObject());
  const glm::vec2 size = glm::vec2(world.screenSize()) * pixelsPerUnit;
  return {{"size", {std::lround(size.x), std::lround(size.y)}}, {"elements", std::move(elements)}};
}
