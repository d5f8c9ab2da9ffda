#pragma once
// Screen-space UI: objects under an object with a Canvas. Every UI object has a RectUI.
//
// Placement rule: the RectUI is the source of truth for where a UI object is on screen.
// Its pivot point is at the parent's anchor point plus anchoredPosition; the parent rect is
// the nearest ancestor RectUI, or the whole screen for an object directly under the canvas.
// The object's Transform world position mirrors that pivot point as (x, y, 0) pixels.
// Anyone may move a UI object through its Transform instead (tween::Move, setPosition,
// Instantiate at a screen point): the RectUI notices that the Transform no longer sits
// where it last put it and adopts the new point as its screen position. So: whichever was
// written last wins, and reading either gives the same point. A UI object given a new parent
// keeps its screen point. At the first sync (OnCreate,
// or the first getter call) a non-zero Transform local position counts as placed through the
// Transform (Instantiate at a point); otherwise anchoredPosition places the object.
// Game code that writes the Transform and then reads anchoredPosition directly should call
// Sync() first; the getters below do it themselves.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class World;
class Transform;

class Canvas : public Component {
 public:
  int sortOrder = 0;  // higher draws on top and gets the pointer first
};

struct ScreenRect {
  glm::vec2 min{0};   // bottom-left pixel
  glm::vec2 size{0};
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

class RectUI;

// A field of a RectUI: assigning it (=, +=, -=, *=) marks the element for the end-of-frame
// refresh, and pivot and size the elements laid out inside it. Assign whole vectors: a write to
// .x or .y alone is noticed only when something else touches the element.
class RectField : public glm::vec2 {
 public:
  RectField(RectUI* owner, glm::vec2 v, bool shapesChildren)
      : glm::vec2(v), owner_(owner), shapesChildren_(shapesChildren) {}
  RectField(const RectField&) = delete;
  RectField& operator=(const RectField& o) { return *this = static_cast<const glm::vec2&>(o); }
  RectField& operator=(const glm::vec2& v) {
    glm::vec2::operator=(v);
    Changed();
    return *this;
  }
  RectField& operator+=(const glm::vec2& v) { return *this = glm::vec2(*this) + v; }
  RectField& operator-=(const glm::vec2& v) { return *this = glm::vec2(*this) - v; }
  RectField& operator*=(const glm::vec2& v) { return *this = glm::vec2(*this) * v; }
  RectField& operator*=(float f) { return *this = glm::vec2(*this) * f; }
  void SetQuietly(glm::vec2 v) { glm::vec2::operator=(v); }  // the element's own bookkeeping

 private:
  void Changed();
  RectUI* owner_;
  bool shapesChildren_;
};

class RectUI : public Component {
 public:
  RectUI() { AfterFrameOnDemand(); }
  RectField anchoredPosition{this, glm::vec2(0), false};  // pixels from the anchor point to the pivot
  RectField anchor{this, glm::vec2(0.5f), false};         // 0..1 of the parent rect (screen for the canvas)
  RectField pivot{this, glm::vec2(0.5f), true};           // 0..1 of this rect
  RectField size{this, glm::vec2(100, 40), true};

  glm::vec2 screenPosition() const;       // pixel centre on screen (origin bottom-left)
  void setScreenPosition(glm::vec2 centre);
  glm::vec2 pivotPosition() const;        // pixel of the pivot
  void setPivotPosition(glm::vec2 pixel);
  ScreenRect screenRect() const;
  bool Contains(glm::vec2 screenPixel) const;

  // Reconciles anchoredPosition and the Transform (see the rule above). The getters call it;
  // the World or renderer may call it once per frame for every RectUI.
  void Sync() const;

  void OnCreate() override;
  // Keeps the Transform current for code that reads only it. Called only in frames where the
  // element may have changed: a field assigned, its transform (or one above) moved, the rect it
  // is laid out in changed, the screen resized, or it became active.
  void OnAfterFrame() override;
  void OnDestroyed() override;
  void WakeInner() const;  // the nearest RectUIs below this one: their parent rect changed

 private:
  ScreenRect parentRect() const;
  glm::vec2 syncPivot() const;
  glm::vec2 syncPivotSlow(ScreenRect parent, glm::vec3 before) const;
  void writeTransform(glm::vec2 pivotPixel) const;
  mutable bool synced_ = false;
  mutable glm::vec3 lastWorld_{0};
  mutable glm::vec2 lastAnchored_{0};
  mutable const Transform* lastParent_ = nullptr;
  // Layout memo: the pivot stays valid while no transform changed, the own fields are as they
  // were and the parent's rect is the same. Most UI stands still for most frames.
  mutable uint64_t memoVersion_ = 0;  // the own transform's world version at the last sync
  mutable glm::vec2 memoPivot_{0}, memoAnchored_{0}, memoAnchor_{0};
  mutable ScreenRect memoParent_;
  mutable int isCanvas_ = -1;  // -1 not yet known
  mutable const Transform* parentOwner_ = nullptr;  // the transform the two lookups below belong to
  mutable Ref<RectUI> parentRectUI_;
  mutable bool parentIsCanvas_ = false;
  bool IsCanvas() const;
  bool UnchangedSinceSync() const;
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  std::string text;
  float fontSize = 24;
  glm::vec4 color{1};
  TextAlign alignment = TextAlign::Center;
};

enum class FillMethod { None, Radial360, Horizontal, Vertical };

class Image : public Component {
 public:
  std::string sprite;
  glm::vec4 color{1};
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;  // read through fill(): clamped to 0..1
  bool fillClockwise = true;
  int fillOrigin = 0;    // Radial360: 0 bottom, 1 right, 2 top, 3 left; bars: 0 left/bottom, 1 right/top

  void setFillAmount(float v);
  float fill() const;
};

class Button : public Component {
 public:
  bool interactable = true;
  void AddListener(std::function<void()> fn);
  void RemoveAllListeners();
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  // Calls the listeners in order, only if usable(). Listeners may add or remove listeners
  // or destroy the button: the call runs over a copy taken before the first listener.
  void Click();
  bool usable() const;  // active in hierarchy, enabled, interactable

 private:
  std::vector<std::function<void()>> listeners_;
};

namespace ui {
// The button a press at this pixel lands on: among usable buttons whose rect contains the
// point, the one on the highest canvas sortOrder, then the last in scene order (drawn on top).
Button* ButtonAt(World&, glm::vec2 screenPixel);
}  // namespace ui

}  // namespace engine
