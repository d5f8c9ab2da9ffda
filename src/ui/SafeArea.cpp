/*
 * Sizes and places a rect from its parent's size and the device insets, in canvas units. Fit first
 * has FindRects refresh the cached rects, then compares its inputs with the last snapshot and
 * stops if nothing changed. The insets are shared by all instances, so a new value takes effect at
 * the next Fit.
 */
#include "ui/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

glm::vec4 SafeArea::safeInsets{0};

float SafeArea::PixelsPerUnit(glm::ivec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) return 1;
  return std::min(pixels.x / kReference.x, pixels.y / kReference.y);
}

// A 1080 x 2400 screen has 2 pixels per unit, min(2, 2.5), and gives a 540 x 1200 canvas.
glm::ivec2 SafeArea::CanvasFor(glm::ivec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) return glm::ivec2(kReference);
  const float k = PixelsPerUnit(pixels);
  return {std::max(static_cast<int>(kReference.x), static_cast<int>(std::lround(pixels.x / k))),
          std::max(static_cast<int>(kReference.y), static_cast<int>(std::lround(pixels.y / k)))};
}

void SafeArea::FindRects() {
  engine::Transform* up = transform().parent();
  const int own = gameObject().componentCount();
  const int above = up ? up->gameObject().componentCount() : -1;
  if (ownCount_ == own && foundFor_ == up && parentCount_ == above) return;
  ownCount_ = own;
  foundFor_ = up;
  parentCount_ = above;
  rect_ = gameObject().GetComponent<engine::RectUI>();
  parentRect_ = nullptr;
  if (up && !up->gameObject().GetComponent<engine::Canvas>()) parentRect_ = up->gameObject().GetComponent<engine::RectUI>();
}

void SafeArea::Fit() {
  FindRects();
  engine::RectUI* rect = rect_;
  if (!rect) return;
  const glm::vec2 parent = parentRect_ ? glm::vec2(parentRect_->size) : glm::vec2(world().screenSize());
  const glm::vec4 in = safe ? safeInsets : glm::vec4(0);  // left, bottom, right, top
  Seen now{foundFor_, parent, in, rect->size, rect->anchoredPosition, rect->anchor, fitWidth, fitHeight, safe};
  if (fitted_ && now == seen_) return;
  glm::vec2 size = rect->size;
  glm::vec2 pos = rect->anchoredPosition;
  if (fitWidth) {
    size.x = std::max(0.0f, parent.x - in.x - in.z);
    // With insets of 40 left and 0 right, the width shrinks by 40 and the centre moves 20 to the
    // right.
    pos.x = (in.x - in.z) * 0.5f;
  }
  if (fitHeight) {
    size.y = std::max(0.0f, parent.y - in.y - in.w);
    pos.y = (in.y - in.w) * 0.5f;
  } else if (safe) {
    // a bar keeps its height and its place, moved off the edge it is anchored to
    if (!based_) {
      based_ = true;
      // Taken once, before the first shift; reading it again later would add the inset on top of
      // itself.
      base_ = rect->anchoredPosition.y;
    }
    pos.y = base_ + (rect->anchor.y >= 0.99f ? -in.w : rect->anchor.y <= 0.01f ? in.y : 0.0f);
  }
  if (size != rect->size) rect->size = size;
  if (pos != rect->anchoredPosition) rect->anchoredPosition = pos;
  // The snapshot keeps the values just written, so the fit's own changes do not trigger another
  // one.
  now.size = rect->size;
  now.pos = rect->anchoredPosition;
  seen_ = now;
  fitted_ = true;
}
