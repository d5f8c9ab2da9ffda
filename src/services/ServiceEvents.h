#pragma once
// What the game asked of the outside packages, in call order, for the driver's "events" answer.
// Every local package writes here; the driver drains it. Undrained, only the newest 100,000 are kept.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// One entry: {"package": "analytics" | "marketing" | "ads" | "notifications", "call": operation,
// "name": event or operation name, "params": {...}, "paramOrder": [keys in the order they were added]}.
// For reported analytics and marketing events "call" is "event" and "name" the event's name.
// The members of `extra` are added to the entry (a marketing event's "value").
void RecordServiceEvent(const std::string& package, const std::string& call, const std::string& name,
                        const nlohmann::ordered_json& params = nlohmann::ordered_json::object(),
                        const nlohmann::json& extra = nlohmann::json::object());

// The entries recorded since the last take, as a JSON array (oldest first).
nlohmann::json TakeServiceEvents();

// The same, as a list (tests read single entries).
std::vector<nlohmann::json> TakeServiceEventList();
