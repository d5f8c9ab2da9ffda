#pragma once
// The stored form of a coin or gem pile ("Pickup_<id>", one JSON line) and its reader.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "board/GameTypes.h"

// A coin or gem pile as stored under "Pickup_<id>".
struct StoredPile {
  OBJECT_TYPE kind = COINS;
  glm::vec3 position{0.0f};
  int32_t coins = 0, gems = 0;
  bool clamped = false;  // an amount lay beyond 32 bits and was held at the nearest end
};
// Reads a stored pile: nullopt, with `why` naming the member, when the text is no pile of coins or
// gems (not a JSON object, a member missing or of another kind, a position that is no finite float).
std::optional<StoredPile> ParseStoredPile(std::string_view text, std::string& why);
