#include "platform/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

Letterbox Letterbox::Fit(glm::ivec2 drawable, glm::vec2 logical) {
  Letterbox box;
  if (drawable.x <= 0 || drawable.y <= 0 || logical.x <= 0 || logical.y <= 0) return box;
  box.scale = std::min(drawable.x / logical.x, drawable.y / logical.y);
  box.size = {static_cast<int>(std::lround(logical.x * box.scale)), static_cast<int>(std::lround(logical.y * box.scale))};
  box.size = glm::min(box.size, drawable);
  box.offset = (drawable - box.size) / 2;
  return box;
}

glm::vec2 Letterbox::ToLogical(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawable) const {
  glm::vec2 perPoint{1, 1};
  if (windowSize.x > 0 && windowSize.y > 0) perPoint = glm::vec2(drawable) / glm::vec2(windowSize);
  glm::vec2 px = windowPoint * perPoint;
  glm::vec2 fromBottom{px.x, static_cast<float>(drawable.y) - px.y};
  if (scale <= 0) return fromBottom;
  return (fromBottom - glm::vec2(offset)) / scale;
}

glm::vec2 Letterbox::NormalizedToLogical(glm::vec2 normalized, glm::ivec2 drawable) const {
  glm::vec2 px = normalized * glm::vec2(drawable);
  return ToLogical(px, drawable, drawable);
}

}  // namespace platform
