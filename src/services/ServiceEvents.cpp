/*
 * Turns each reported call into one JSON entry and appends it to a static list shared with both
 * take functions, so an entry is handed out once, to whichever taker comes first.
 */
#include "services/ServiceEvents.h"

namespace {
// Nobody drains the recorder in the windowed game: keep only the newest entries.
constexpr size_t kMaxKept = 100'000;

std::vector<nlohmann::json>& Recorded() {
  static std::vector<nlohmann::json> events;
  return events;
}
}  // namespace

void RecordServiceEvent(const std::string& package, const std::string& call, const std::string& name,
                        const nlohmann::ordered_json& params, const nlohmann::json& extra) {
  nlohmann::json entry;
  entry["package"] = package;
  entry["call"] = call;
  entry["name"] = name;
  entry["params"] = nlohmann::json::object();
  nlohmann::json order = nlohmann::json::array();
  for (const auto& [k, v] : params.items()) {
    // Object keys in this JSON type are sorted, so the order they were added in survives only in
    // paramOrder.
    entry["params"][k] = nlohmann::json::parse(v.dump());
    order.push_back(k);
  }
  entry["paramOrder"] = std::move(order);
  for (const auto& [k, v] : extra.items()) entry[k] = v;
  auto& recorded = Recorded();
  // At 100,000 entries the oldest 10,000 go in one erase, so shifting the vector's front is paid
  // once per 10,000 records.
  if (recorded.size() >= kMaxKept) recorded.erase(recorded.begin(), recorded.begin() + kMaxKept / 10);
  recorded.push_back(std::move(entry));
}

std::vector<nlohmann::json> TakeServiceEventList() {
  std::vector<nlohmann::json> out;
  out.swap(Recorded());
  return out;
}

nlohmann::json TakeServiceEvents() {
  nlohmann::json array = nlohmann::json::array();
  for (auto& e : TakeServiceEventList()) array.push_back(std::move(e));
  return array;
}
