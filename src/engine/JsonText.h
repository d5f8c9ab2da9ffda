#pragma once
// Reading JSON text that people and tools write (level files, driver lines): a number beyond the
// range of a double is refused with the member that holds it, instead of escaping as an exception
// the caller did not expect.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The parsed value, or nullopt with `error` set: "not valid JSON: ..." or
// "<member>: the number <text> is beyond the range of a double" (member as in cells[2].position[0]);
// `member`, when given, receives the member alone in the second case and is cleared otherwise.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error,
                                            std::string* member = nullptr);

// A number as a 32-bit float member: false (and nothing written) when it is no finite float.
bool ToFiniteFloat(double value, float& out);

}  // namespace engine
