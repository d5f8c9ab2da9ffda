/*
 * Reads one stored line of JSON into a pile, or returns nothing and a reason. The checks run from
 * the whole text to kind, position and amounts, and the first failure ends the read. A bad kind or
 * position rejects the pile, but an oversized integer amount is narrowed and flagged.
 */
#include "economy/StoredPile.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "economy/CollectionManager.h"

std::optional<StoredPile> ParseStoredPile(std::string_view text, std::string& why) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "not a JSON object";
    return std::nullopt;
  }
  // Members are looked at one by one with their kind checked first: one of another kind must fail
  // this pile alone, never throw past the other piles.
  auto member = [&](const char* name) -> const nlohmann::json* {
    auto it = j.find(name);
    if (it == j.end()) why = std::string("\"") + name + "\" is missing";
    return it == j.end() ? nullptr : &*it;
  };
  StoredPile pile;
  const nlohmann::json* kind = member("kind");
  if (!kind) return std::nullopt;
  // An unsigned value above INT64_MAX turns negative as int64_t, so it is also compared unsigned.
  if (!kind->is_number_integer() || kind->get<int64_t>() < COINS || kind->get<int64_t>() > GEMS ||
      (kind->is_number_unsigned() && kind->get<uint64_t>() > GEMS)) {
    why = "\"kind\" is no coin or gem pile";
    return std::nullopt;
  }
  pile.kind = static_cast<OBJECT_TYPE>(kind->get<int64_t>());
  const char* axes[] = {"x", "y", "z"};
  for (int a = 0; a < 3; ++a) {
    const nlohmann::json* v = member(axes[a]);
    if (!v) return std::nullopt;
    // NAN stands in for a non-number, so one test rejects both; 1e39 is a finite double but too
    // large for float.
    double d = v->is_number() ? v->get<double>() : NAN;
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
      why = std::string("\"") + axes[a] + "\" is no finite position";
      return std::nullopt;
    }
    pile.position[a] = static_cast<float>(d);
  }
  for (auto [name, out] : {std::pair{"coins", &pile.coins}, std::pair{"gems", &pile.gems}}) {
    const nlohmann::json* v = member(name);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) {
      why = std::string("\"") + name + "\" is no integer";
      return std::nullopt;
    }
    // Read as int64_t, 2^63 would be negative and saturate at the wrong end.
    const bool huge = v->is_number_unsigned() && v->get<uint64_t>() > uint64_t{INT64_MAX};
    const int64_t wide = huge ? INT64_MAX : v->get<int64_t>();
    *out = CollectionManager::Saturate(wide);
    pile.clamped = pile.clamped || huge || *out != wide;
  }
  return pile;
}
