#include "platform/Letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

Letterbox Letterbox::Fit(glm::ivec2 drawable, glm::vec2 logical, int reserveBottom) {
  Letterbox box;
  if (drawable.x <= 0 || drawable.y <= 0 || logical.x <= 0 || logical.y <= 0) return box;
  // A strip that would leave no room for the game is not kept.
  const int reserve = reserveBottom > 0 && reserveBottom < drawable.y ? reserveBottom : 0;
  const glm::ivec2 room{drawable.x, drawable.y - reserve};
  box.scale = std::min(room.x / logical.x, room.y / logical.y);
  box.size = {static_cast<int>(std::lround(logical.x * box.scale)), static_cast<int>(std::lround(logical.y * box.scale))};
  box.size = glm::min(box.size, room);
  // A game shaped like its room (the canvas follows the window) fills it: no sliver of bars from rounding.
  if (std::abs(box.size.x - room.x) <= 2 && std::abs(box.size.y - room.y) <= 2) box.size = room;
  box.offset = (room - box.size) / 2 + glm::ivec2(0, reserve);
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
