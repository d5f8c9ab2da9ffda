#include "engine/UI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

namespace {
constexpr float kMovedEpsilon = 1e-3f;  // pixels

GameObject& ObjectOf(const Component& c) { return const_cast<Component&>(c).gameObject(); }

ScreenRect WholeScreen(const Component& c) {
  glm::ivec2 s = const_cast<Component&>(c).world().screenSize();
  return {glm::vec2(0), glm::vec2(s)};
}

const Canvas* CanvasOf(GameObject& go) {
  for (Transform* t = &go.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}
}  // namespace

// ---- RectUI

void RectField::Changed() {
  owner_->WakeAfterFrame();
  if (shapesChildren_) owner_->WakeInner();
}

namespace {
void WakeBelow(Transform& t) {
  for (int i = 0; i < t.childCount(); ++i) {
    Transform* c = t.child(i);
    if (Component* r = c->uiRect()) r->WakeAfterFrame();
    else WakeBelow(*c);
  }
}
}  // namespace

void RectUI::WakeInner() const {
  if (attached()) WakeBelow(ObjectOf(*this).transform());
}

bool RectUI::IsCanvas() const {
  if (isCanvas_ < 0) isCanvas_ = ObjectOf(*this).GetComponent<Canvas>() ? 1 : 0;
  return isCanvas_ == 1;
}

ScreenRect RectUI::parentRect() const {
  Transform* parent = ObjectOf(*this).transform().parent();
  // The direct parent's RectUI or Canvas is looked up once per parent.
  if (parent && parent == parentOwner_) {
    if (parentIsCanvas_) return WholeScreen(*this);
    if (parentRectUI_) return parentRectUI_->screenRect();
  }
  parentOwner_ = nullptr;
  parentRectUI_ = Ref<RectUI>();
  parentIsCanvas_ = false;
  for (Transform* t = parent; t; t = t->parent()) {
    GameObject& go = t->gameObject();
    if (go.GetComponent<Canvas>()) {
      if (t == parent) parentOwner_ = parent, parentIsCanvas_ = true;
      return WholeScreen(*this);
    }
    if (auto* r = go.GetComponent<RectUI>()) {
      if (t == parent) parentOwner_ = parent, parentRectUI_ = Ref<RectUI>(r);
      return r->screenRect();
    }
  }
  return WholeScreen(*this);
}

void RectUI::writeTransform(glm::vec2 p) const {
  Transform& tr = ObjectOf(*this).transform();
  glm::vec3 w = tr.position();
  tr.setPosition({p.x, p.y, w.z});
  lastWorld_ = tr.position();
  lastAnchored_ = anchoredPosition;
  lastParent_ = tr.parent();
  synced_ = true;
}

// Reconciles the fields and the Transform and returns the pivot pixel. Each level asks its
// parent once, so a deep tree costs its depth, not more.
glm::vec2 RectUI::syncPivot() const {
  if (IsCanvas()) {  // the canvas is the screen
    ScreenRect s = WholeScreen(*this);
    return s.min + pivot * s.size;
  }
  auto* self = const_cast<RectUI*>(this);
  Transform& tr = ObjectOf(*this).transform();
  const glm::vec3 before = tr.position();
  ScreenRect parent = parentRect();  // syncs the parents first, which may carry us along
  if (synced_ && memoVersion_ == tr.worldVersion() && memoAnchored_ == anchoredPosition && memoAnchor_ == anchor &&
      memoParent_.min == parent.min && memoParent_.size == parent.size && tr.parent() == lastParent_)
    return memoPivot_;
  const glm::vec2 p = syncPivotSlow(parent, before);
  if (p != memoPivot_) WakeInner();  // what is laid out in this rect moves with it
  memoVersion_ = tr.worldVersion();
  memoAnchored_ = anchoredPosition;
  memoAnchor_ = anchor;
  memoParent_ = parent;
  memoPivot_ = p;
  (void)self;
  return p;
}

glm::vec2 RectUI::syncPivotSlow(ScreenRect parent, glm::vec3 before) const {
  auto* self = const_cast<RectUI*>(this);
  Transform& tr = ObjectOf(*this).transform();
  glm::vec2 anchorPoint = parent.min + anchor * parent.size;
  if (synced_ && tr.parent() != lastParent_) {
    // a new parent: keep the screen point we had, whatever the new parent did meanwhile
    self->anchoredPosition.SetQuietly(glm::vec2(before) - anchorPoint);
    writeTransform(glm::vec2(before));
    return glm::vec2(before);
  }
  glm::vec3 w = tr.position();
  bool movedByTransform = synced_ ? glm::length(w - lastWorld_) > kMovedEpsilon
                                  : tr.localPosition() != glm::vec3(0);
  bool fieldsChanged = synced_ && anchoredPosition != lastAnchored_;
  if (movedByTransform && !fieldsChanged) self->anchoredPosition.SetQuietly(glm::vec2(w) - anchorPoint);
  glm::vec2 p = anchorPoint + anchoredPosition;
  if (!synced_ || glm::length(glm::vec2(w) - p) > kMovedEpsilon) {
    writeTransform(p);
  } else {
    lastWorld_ = w;
    lastAnchored_ = anchoredPosition;
    lastParent_ = tr.parent();
    synced_ = true;
  }
  return p;
}

void RectUI::Sync() const { (void)syncPivot(); }
void RectUI::OnCreate() {
  ObjectOf(*this).transform().setUiRect(this);
  Sync();
}

void RectUI::OnDestroyed() {
  Transform& tr = ObjectOf(*this).transform();
  if (tr.uiRect() == this) tr.setUiRect(nullptr);
  WakeInner();  // laid out in the screen or a rect further up from now on
}
// The after-frame refresh trusts that the parents were refreshed before it (scene order), so an
// element whose transform, fields and parent rect are as at its last sync costs a few compares.
bool RectUI::UnchangedSinceSync() const {
  if (!synced_ || memoAnchored_ != anchoredPosition || memoAnchor_ != anchor) return false;
  const Transform& tr = const_cast<RectUI*>(this)->transform();
  if (tr.parent() != lastParent_ || tr.parent() != parentOwner_ || !parentOwner_) return false;
  if (memoVersion_ != tr.worldVersion()) return false;
  ScreenRect parent;
  if (parentIsCanvas_) {
    parent = WholeScreen(*this);
  } else if (const RectUI* p = parentRectUI_.get()) {
    parent = {p->memoPivot_ - p->pivot * p->size, p->size};
  } else {
    return false;
  }
  return parent.min == memoParent_.min && parent.size == memoParent_.size;
}

void RectUI::OnAfterFrame() {
  if (!UnchangedSinceSync()) Sync();
}
glm::vec2 RectUI::pivotPosition() const { return syncPivot(); }

void RectUI::setPivotPosition(glm::vec2 pixel) {
  if (IsCanvas()) return;
  ScreenRect parent = parentRect();
  anchoredPosition = pixel - (parent.min + anchor * parent.size);
  writeTransform(pixel);
}

ScreenRect RectUI::screenRect() const {
  if (IsCanvas()) return WholeScreen(*this);
  glm::vec2 p = syncPivot();
  return {p - pivot * size, size};
}

glm::vec2 RectUI::screenPosition() const {
  ScreenRect r = screenRect();
  return r.min + r.size * 0.5f;
}

void RectUI::setScreenPosition(glm::vec2 centre) {
  setPivotPosition(centre + (pivot - glm::vec2(0.5f)) * size);
}

bool RectUI::Contains(glm::vec2 screenPixel) const { return screenRect().Contains(screenPixel); }

// ---- Image

void Image::setFillAmount(float v) { fillAmount = std::clamp(v, 0.0f, 1.0f); }
float Image::fill() const { return std::clamp(fillAmount, 0.0f, 1.0f); }

// ---- Button

void Button::AddListener(std::function<void()> fn) {
  if (fn) listeners_.push_back(std::move(fn));
}

void Button::RemoveAllListeners() { listeners_.clear(); }

bool Button::usable() const {
  auto& self = const_cast<Button&>(*this);
  return interactable && enabled() && !destroyed() && !self.gameObject().destroyed() &&
         self.gameObject().activeInHierarchy();
}

void Button::Click() {
  if (!usable()) return;
  Audio& audio = world().audio();
  const uint64_t asked = audio.requests();
  auto calls = listeners_;  // listeners may change the list or destroy this button
  for (auto& fn : calls) fn();
  // After the listeners, so switching "Sound" on answers with its tap; a purchase or an upgrade
  // has its own sound instead.
  if (audio.requests() == asked) audio.Play(Sound::Tap);
}

// ---- hit test

namespace ui {
Button* ButtonAt(World& world, glm::vec2 p) {
  Button* best = nullptr;
  int bestOrder = 0;
  for (Button* b : world.FindObjectsOfType<Button>()) {
    if (!b->usable()) continue;
    auto* rect = b->gameObject().GetComponent<RectUI>();
    if (!rect || !rect->Contains(p)) continue;
    const Canvas* canvas = CanvasOf(b->gameObject());
    int order = canvas ? canvas->sortOrder : 0;
    if (!best || order >= bestOrder) { best = b; bestOrder = order; }
  }
  return best;
}
}  // namespace ui

}  // namespace engine
