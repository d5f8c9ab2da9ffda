#pragma once
// The "while you were away" card: at the start of a game scene, when the offline progress did
// something, it lists what (damage dealt, eggs beaten and the piles they left, mill work done).
// It only looks: the stored records before the level load against the board after it, so it changes
// none of the numbers the offline progress computes. Only its OK (AwayOkBTN) takes a press.
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

struct AwaySummary {
  int32_t seconds = 0;
  float damage = 0;      // to eggs and monsters
  int eggsBeaten = 0;
  int64_t pileCoins = 0;  // in the piles the beaten eggs left
  float millWork = 0;     // work done on mills, in points of their 100
  bool Any() const { return damage >= 0.5f || eggsBeaten > 0 || millWork >= 0.5f; }
  std::vector<std::string> Lines() const;
};

class AwayPanel : public engine::Component {
 public:
  static constexpr int32_t kMinSeconds = 60;

  // ---- set by the HUD builder ----
  engine::GameObject* Panel = nullptr;
  std::vector<engine::Text*> Lines;
  engine::Button* AwayOkBTN = nullptr;

  bool open() const;
  const AwaySummary& summary() const { return summary_; }
  void Close();

  void OnCreate() override;  // the stored board, before the level load reads it
  void OnFrame() override;   // once the game state is START: compare and show

 private:
  std::map<std::string, std::string> before_;
  AwaySummary summary_;
  bool done_ = false;
};
