#pragma once
// The game's one palette: every colour the board, the units, the economy and the HUD are painted
// with, named once, so a coin is the same gold on the board, in flight and in the counter.
#include <glm/vec4.hpp>

namespace palette {

// the HUD: dark navy bars, bright buttons, white text
constexpr glm::vec4 kBar{0.07f, 0.09f, 0.15f, 0.90f};
constexpr glm::vec4 kCard{0.13f, 0.16f, 0.26f, 1.0f};
constexpr glm::vec4 kPill{0.03f, 0.05f, 0.10f, 0.55f};
constexpr glm::vec4 kDark{0.15f, 0.15f, 0.20f, 0.85f};  // the panels over the board
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kSoft{0.78f, 0.83f, 0.93f, 1.0f};
constexpr glm::vec4 kGrey{0.36f, 0.40f, 0.50f, 1.0f};

// coins, gems and the buttons' colours
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.18f, 1.0f};
constexpr glm::vec4 kGem{0.40f, 0.85f, 1.0f, 1.0f};
constexpr glm::vec4 kGreen{0.20f, 0.74f, 0.36f, 1.0f};
constexpr glm::vec4 kBlue{0.25f, 0.50f, 0.90f, 1.0f};
constexpr glm::vec4 kOrange{0.95f, 0.55f, 0.18f, 1.0f};
constexpr glm::vec4 kPurple{0.56f, 0.36f, 0.95f, 1.0f};
constexpr glm::vec4 kRed{0.86f, 0.30f, 0.30f, 1.0f};
constexpr glm::vec4 kSwitchOn{0.25f, 0.78f, 0.42f, 1.0f};
constexpr glm::vec4 kSwitchOff{0.42f, 0.45f, 0.52f, 1.0f};

// the buildings
constexpr glm::vec4 kWood{0.55f, 0.36f, 0.20f, 1.0f};
constexpr glm::vec4 kStone{0.62f, 0.60f, 0.58f, 1.0f};
constexpr glm::vec4 kPlaster{0.96f, 0.90f, 0.76f, 1.0f};
constexpr glm::vec4 kRoofRed{0.78f, 0.28f, 0.22f, 1.0f};
constexpr glm::vec4 kRoofBlue{0.28f, 0.46f, 0.80f, 1.0f};
constexpr glm::vec4 kWindow{0.35f, 0.55f, 0.80f, 1.0f};

// the knights
constexpr glm::vec4 kSkin{0.96f, 0.78f, 0.62f, 1.0f};
constexpr glm::vec4 kSteel{0.86f, 0.88f, 0.92f, 1.0f};
constexpr glm::vec4 kDarkLeg{0.22f, 0.20f, 0.26f, 1.0f};
constexpr glm::vec4 kEyeWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kPupil{0.05f, 0.05f, 0.08f, 1.0f};

}  // namespace palette
