/*
 * Parses JSON text and, when a number does not fit a double, says where it stands. The first parse
 * is plain; only an out-of-range number starts a second one, whose callback keeps a stack of the
 * open objects and lists, so that the stack at the moment of the throw spells the member's path.
 */
#include "engine/JsonText.h"

#include <cmath>
#include <limits>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;

// Where the parser stands: one entry per open object or list.
struct Step {
  bool list = false;
  std::string key;   // objects: the member being read
  size_t index = 0;  // lists: the element being read
};

// Object steps add a dotted key and list steps an index: key cells, element 2, key position,
// element 0 give cells[2].position[0]. An object whose first key is not yet read adds nothing.
std::string PathOf(const std::vector<Step>& steps) {
  std::string path;
  for (const auto& s : steps) {
    if (s.list) {
      path += "[" + std::to_string(s.index) + "]";
    } else if (!s.key.empty()) {
      if (!path.empty()) path += '.';
      path += s.key;
    }
  }
  return path.empty() ? "(top level)" : path;
}

// The number's own text from the parser's message ("number overflow parsing '1e400'").
std::string NumberText(const std::string& what) {
  auto open = what.find('\'');
  auto close = what.rfind('\'');
  if (open == std::string::npos || close <= open) return "";
  return what.substr(open + 1, close - open - 1);
}

}  // namespace

std::optional<json> ParseJsonText(std::string_view text, std::string& error, std::string* member) {
  if (member) member->clear();
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    error = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  } catch (const json::out_of_range&) {
    // Read again, following the members, to say which one holds it (rare: costs a second pass).
  } catch (const json::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  }
  std::vector<Step> steps;
  // A finished value moves the enclosing list on: in [7, 8, 1e400] the index is 2 when the parser
  // throws.
  auto after = [&] {
    if (!steps.empty() && steps.back().list) ++steps.back().index;
  };
  json::parser_callback_t follow = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: steps.push_back({}); break;
      case json::parse_event_t::array_start: steps.push_back(Step{true, {}, 0}); break;
      case json::parse_event_t::key: steps.back().key = parsed.get<std::string>(); break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        // Popped first, so that the index advanced belongs to the list around the one that closed.
        steps.pop_back();
        after();
        break;
      case json::parse_event_t::value: after(); break;
    }
    return true;
  };
  try {
    const json ignored = json::parse(text.begin(), text.end(), follow);
    (void)ignored;
    error = "not valid JSON";
  } catch (const json::out_of_range& e) {
    std::string number = NumberText(e.what());
    const std::string path = PathOf(steps);
    if (member) *member = path;
    error = path + ": the number " + (number.empty() ? "" : number + " ") + "is beyond the range of a double";
  } catch (const json::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
  }
  return std::nullopt;
}

bool ToFiniteFloat(double value, float& out) {
  // The range is tested as a double, because casting a value too large for a float is undefined.
  // 1e39 is refused; 1e-50 passes and becomes 0.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(value);
  return true;
}

}  // namespace engine
