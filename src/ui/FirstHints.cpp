/*
 * Shows short hints one at a time, each when the board offers a moment for it. OnFrame updates the
 * chest marker, closes the hint if play stops or the away card is open, and otherwise either
 * checks the current hint or looks for the next. Wanted says when a hint fits and Done when it has
 * been met, while a stored preference keeps a shown hint from coming back.
 */
#include "ui/FirstHints.h"

#include <map>

#include "board/GameManager.h"
#include "economy/Collect3D.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "ui/AwayPanel.h"
#include "units/Hero.h"

const char* const FirstHints::kTexts[kCount] = {
    "Tap BUY KNIGHT to hire a knight",
    "Drop a knight on an equal one to merge",
    "Knights work on what stands beside them",
    "Tap coin and gem piles to collect them",
};

namespace {

bool Playing() { return GameManager::instance && GameManager::instance->GameState == GAME_STATE::START; }

std::vector<Hero*> StandingKnights(engine::World& w) {
  std::vector<Hero*> out;
  // Knights without a cell or in the RUN state don't count as standing, so two of them can't bring
  // up the merge hint.
  for (Hero* h : w.FindObjectsOfType<Hero>())
    if (!h->destroyed() && h->CurrentCell && h->HeroState() != HERO_STATE::RUN) out.push_back(h);
  return out;
}

// Asked every frame while its hint shows: a big board has thousands of piles, so no copy of them.
bool AnyPile(engine::World& w) {
  return w.AnyObjectOfType<Collect3D>(
      [](Collect3D* p) { return (p->ObjectType == COINS || p->ObjectType == GEMS) && !p->Collected(); });
}

}  // namespace

void FirstHints::OnCreate() {
  engine::Ref<FirstHints> self(this);
  if (HintOkBTN) HintOkBTN->AddListener([self] { if (self) self->CloseCurrent(); });
}

bool FirstHints::Wanted(int hint) const {
  engine::World& w = world();
  switch (hint) {
    case 0: return w.FindObjectOfType<Hero>() == nullptr;
    case 1: {
      // Counts knights by power and stops at the second equal one: powers 1, 3, 1 give true at the
      // third knight.
      std::map<int32_t, int> powers;
      for (Hero* h : StandingKnights(w))
        if (++powers[h->HeroPower] == 2) return true;
      return false;
    }
    case 2:
      for (Hero* h : StandingKnights(w))
        if (h->HeroState() == HERO_STATE::WORKING) return true;
      return false;
    case 3: return AnyPile(w);
  }
  return false;
}

bool FirstHints::Done(int hint) const {
  engine::World& w = world();
  switch (hint) {
    case 0: return w.FindObjectOfType<Hero>() != nullptr;
    case 1: return w.AnyObjectOfType<Hero>([](Hero* h) { return h->HeroPower >= 2; });
    case 3: return !AnyPile(w);
  }
  // Hint 2 has no act that completes it; OnFrame closes it by time instead.
  return false;
}

void FirstHints::Show(int hint) {
  current_ = hint;
  shownAt_ = world().time();
  world().prefs().SetInt(KeyFor(hint), 1);  // shown once, whatever happens next
  if (HintTXT) HintTXT->text = kTexts[hint];
  if (Panel) Panel->SetActive(true);
}

void FirstHints::CloseCurrent() {
  current_ = -1;
  if (Panel && Panel->activeSelf()) Panel->SetActive(false);
}

void FirstHints::OnFrame() {
  if (ChestHint) {
    bool waiting = false;
    if (GameManager::instance && GameManager::instance->GameState == GAME_STATE::WIN)
      waiting = world().AnyObjectOfType<Collect3D>(
          [](Collect3D* p) { return p->ObjectType == CHEST && p->Armed && !p->Collected(); });
    if (ChestHint->activeSelf() != waiting) ChestHint->SetActive(waiting);
  }
  if (!Playing() || (Away && Away->open())) {
    // The hint was marked as shown when it opened, so closing it here is final.
    if (current_ >= 0) CloseCurrent();
    return;
  }
  if (current_ >= 0) {
    // A hint that asks for nothing in particular steps aside after a while.
    if (Done(current_) || (current_ == 2 && world().time() - shownAt_ > kReadSeconds)) CloseCurrent();
    // Also returns after closing, so the next hint waits for a later frame.
    return;
  }
  // Looked at a few times a second: the hints wait for moments, not for frames.
  if (static_cast<int>(world().time() * 4) == static_cast<int>((world().time() - deltaTime()) * 4)) return;
  engine::Prefs& prefs = world().prefs();
  for (int k = 0; k < kCount; ++k) {
    if (prefs.GetInt(KeyFor(k), 0) != 0) continue;
    // Both tests are needed: two knights of power 1 satisfy Wanted for hint 1, but if one of power
    // 2 exists Done holds too and the hint is passed over.
    if (Wanted(k) && !Done(k)) {
      Show(k);
      return;
    }
  }
}
