#pragma once
// The first minutes: one hint at a time in the strip above the bottom bar (buy a knight; drag onto an
// equal knight to merge; knights work on what stands next to them; tap piles to collect), each shown
// once and remembered in the store ("Hint_<k>" = 1). A hint closes with its OK (HintOkBTN) or when the
// player has done what it says. Also shows "Tap the chest!" while the armed victory chest waits.
// Nothing here takes a press outside HintOkBTN, and no hint shows while the away card is open.
#include <string>

#include "engine/Component.h"

class AwayPanel;
namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class FirstHints : public engine::Component {
 public:
  static constexpr int kCount = 4;
  static constexpr double kReadSeconds = 10;
  static const char* const kTexts[kCount];
  static std::string KeyFor(int hint) { return "Hint_" + std::to_string(hint); }

  // ---- set by the HUD builder ----
  engine::GameObject* Panel = nullptr;
  engine::Text* HintTXT = nullptr;
  engine::Button* HintOkBTN = nullptr;
  engine::GameObject* ChestHint = nullptr;
  AwayPanel* Away = nullptr;

  int current() const { return current_; }  // the hint showing, -1 for none
  void CloseCurrent();

  void OnCreate() override;
  void OnFrame() override;

 private:
  bool Wanted(int hint) const;  // the moment for this hint has come
  bool Done(int hint) const;    // the player has done what it says
  void Show(int hint);
  int current_ = -1;
  double shownAt_ = 0;
};
