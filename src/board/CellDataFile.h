#pragma once
// The cell record: the whole persisted state of one board square, stored as one line of JSON under
// "Level_1_<index>". Members in declaration order are the order of the stored text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "board/GameTypes.h"

struct CellDataFile {
  CELL_GRID_TYPE GridType = CELL_GRID_TYPE::NONE;
  CELL_ITEM GridItem = CELL_ITEM::NONE;
  glm::vec3 Direction{0.0f};
  int32_t HeroPower = 0;
  int32_t EnemyType = 0;
  int32_t EnemyPower = 0;
  float EnemyHelth = 0.0f;

  bool operator==(const CellDataFile&) const = default;
};

// One line, no white space, shortest round-trip floats:
// {"GridType":3,"GridItem":1,"Direction":{"x":0,"y":0,"z":0},"HeroPower":2,...,"EnemyHelth":12.5}
std::string ToJson(const CellDataFile& record);
void AppendJson(std::string& out, const CellDataFile& record);

// Parses a stored record. Missing members keep their defaults, unknown members are ignored, any JSON
// number is accepted (integer members drop a fraction, as the serializer of plain records does).
// nullopt when the text is not a JSON object, has no "GridType" (as `{}`), a known member has the
// wrong kind or an integer out of 32-bit range, a float is not finite, or a type/item lies outside
// its enumeration.
std::optional<CellDataFile> ParseCellData(std::string_view text);
