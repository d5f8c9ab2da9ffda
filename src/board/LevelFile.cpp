/*
 * Reads a level's JSON text into a LevelFile and refuses it with a LevelError at the first problem
 * found. LoadLevelFile fetches the text and ParseLevelText walks it, passing each value through a
 * Reader that checks type and range and knows the file name for messages. Order matters: cells
 * come first, because the neighbour, gate and mill checks need the complete list, and the
 * automatic camera comes last, because it also needs the home and the spawn point. A LevelFile is
 * returned only when every check has passed.
 */
#include "board/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/JsonText.h"

namespace {

using nlohmann::json;

// Member names of the enumerations as designers write them; the index is the stored value.
const std::vector<std::string> kGridTypes{"NONE", "ACTIVE", "INACTIVE", "OCCUPIED", "TRAIN_WORK"};
// The order must match CELL_ITEM, since Enum returns the position in this list: "GATE" becomes 4.
const std::vector<std::string> kGridItems{"NONE", "PLAYER", "ENEMY", "TRAIN", "GATE", "CRYSTEL"};
const std::vector<std::string> kEnvironments{"GRASSLAND1", "GRASSLAND2", "GRASSLAND3"};
// Position of "TRAIN" in kGridItems; the two must change together.
constexpr int kTrainItem = 3;

// Checked access to JSON values. Each method either returns a usable value or throws through Fail,
// so callers need no error handling of their own. The member argument is used only for the
// message.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // Builds texts such as "a.json: cells[2].index: must be an integer, got a string". Being
  // noreturn, it lets callers go on without a return after the call.
  [[noreturn]] void Fail(const std::string& member, const std::string& what) const {
    throw LevelError(file_ + ": " + member + ": " + what);
  }

  // The result points into the parsed document, which must outlive it. A member present with the
  // value null passes here and is refused by the type check that follows.
  const json& Required(const json& obj, const std::string& key, const std::string& path) const {
    auto it = obj.find(key);
    if (it == obj.end()) Fail(Join(path, key), "is required but missing");
    return *it;
  }

  // Accepts 2147483647 and refuses 2147483648. A number written with a fraction, even 3.0, is not
  // an integer to the JSON library and is refused as well.
  int Int(const json& v, const std::string& member) const {
    if (!v.is_number_integer()) Fail(member, "must be an integer, got " + Kind(v));
    // Read unsigned first: one past the signed 64-bit range must not wrap into it.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t{INT32_MAX}
                               : v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
      Fail(member, "is outside the 32-bit range");
    // The range check above has proved the value fits, so neither conversion changes it.
    return static_cast<int>(v.get<int64_t>());
  }

  // Whole numbers are accepted too. A value such as 1e39 is a valid double but too large for a
  // float, so it is refused instead of becoming infinity.
  float Float(const json& v, const std::string& member) const {
    if (!v.is_number()) Fail(member, "must be a number, got " + Kind(v));
    float out = 0.0f;
    if (!engine::ToFiniteFloat(v.get<double>(), out)) Fail(member, "is outside the range of a 32-bit float");
    return out;
  }

  glm::vec3 Vec3(const json& v, const std::string& member) const {
    if (!v.is_array() || v.size() != 3) Fail(member, "must be a position [x, y, z]");
    return {Float(v[0], member + "[0]"), Float(v[1], member + "[1]"), Float(v[2], member + "[2]")};
  }

  // Takes a name or its number: for the items, "TRAIN" and 3 give the same result. Names must
  // match exactly, including case.
  int Enum(const json& v, const std::vector<std::string>& names, const std::string& member) const {
    if (v.is_string()) {
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == v.get<std::string>()) return static_cast<int>(i);
      // Never returns, so a string cannot reach the integer branch below.
      Fail(member, "unknown value \"" + v.get<std::string>() + "\"");
    }
    const int n = Int(v, member);
    if (n < 0 || n >= static_cast<int>(names.size())) Fail(member, "value " + std::to_string(n) + " is out of range");
    return n;
  }

  const json& Object(const json& v, const std::string& member) const {
    if (!v.is_object()) Fail(member, "must be an object, got " + Kind(v));
    return v;
  }

  const json& Array(const json& v, const std::string& member) const {
    if (!v.is_array()) Fail(member, "must be a list, got " + Kind(v));
    return v;
  }

  // Top-level members have an empty path and get no leading dot; "home" and "speed" give
  // "home.speed".
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

 private:
  static std::string Kind(const json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "a list";
    // Parsed text leaves only objects at this point.
    return "an object";
  }
  std::string file_;
};

// Type and item are required; the other four keep the zeros of LevelRecord when absent. The
// contains tests are needed because operator[] on a constant JSON object must not be given a
// missing key.
LevelRecord ParseRecord(const Reader& r, const json& j, const std::string& path) {
  r.Object(j, path);
  LevelRecord rec;
  rec.GridType = r.Enum(r.Required(j, "GridType", path), kGridTypes, path + ".GridType");
  rec.GridItem = r.Enum(r.Required(j, "GridItem", path), kGridItems, path + ".GridItem");
  if (j.contains("HeroPower")) rec.HeroPower = r.Int(j["HeroPower"], path + ".HeroPower");
  if (j.contains("EnemyType")) rec.EnemyType = r.Int(j["EnemyType"], path + ".EnemyType");
  if (j.contains("EnemyPower")) rec.EnemyPower = r.Int(j["EnemyPower"], path + ".EnemyPower");
  if (j.contains("EnemyHelth")) rec.EnemyHelth = r.Float(j["EnemyHelth"], path + ".EnemyHelth");
  return rec;
}

// Height is ignored and the edges count as inside: a box at x = 3 with size 2 covers x from 2 to
// 4.
bool UnderBox(const LevelMill& m, glm::vec3 p) {
  return std::abs(p.x - m.position.x) <= m.size.x * 0.5f && std::abs(p.z - m.position.z) <= m.size.z * 0.5f;
}

// Without a camera in the file: look along +z down onto the board's middle at 55 degrees, from just far
// enough that every cell, the home and the spawn point fit the portrait screen with a cell to spare.
void FrameBoard(LevelFile& level) {
  // Starts inverted, so the first point sets both corners.
  glm::vec3 lo{INFINITY}, hi{-INFINITY};
  auto grow = [&](glm::vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };
  for (const auto& c : level.cells) grow(c.position);
  grow(level.home.position);
  grow(level.spawnPoint);
  const glm::vec3 centre = (lo + hi) * 0.5f;
  const float fov = glm::radians(level.camera.fovDegrees);
  // The field of view is vertical; the portrait shape narrows it sideways. At the default 50
  // degrees, half the height is 25 degrees and half the width about 14.7.
  const float aspect = 540.0f / 960.0f;
  const float halfWide = std::atan(std::tan(fov * 0.5f) * aspect);
  const float tilt = glm::radians(55.0f);
  // Two extra units leave one free on each side and keep the distance above zero even if all
  // points coincide.
  const float width = hi.x - lo.x + 2.0f, depth = hi.z - lo.z + 2.0f;
  // the near row is closest to the eye and so looks widest: fit it, not the middle
  const float nearer = depth * 0.5f * std::cos(tilt);
  // The larger of the two fits wins, plus a tenth. With width 8 and depth 10 at 50 degrees, nearer
  // is about 2.87, the width needs 18.1 and the depth 11.7, so the eye stands about 19.9 away.
  const float distance = 1.1f * std::max(width * 0.5f / std::tan(halfWide) + nearer,
                                         depth * 0.5f * std::sin(tilt) / std::tan(fov * 0.5f) + nearer);
  level.camera.lookAt = centre;
  // The sine and cosine form a unit vector, so the eye is exactly that distance from the centre,
  // above it and towards -z.
  level.camera.position = centre + distance * glm::vec3(0.0f, std::sin(tilt), -std::cos(tilt));
}

}  // namespace

// Uses the item in the cell's record, not the reset entry's defaultItem. Indices come out in the
// order of level.cells, and an empty result means the box covers no TRAIN cell.
std::vector<int> MillCellIndices(const LevelFile& level, const LevelMill& mill) {
  std::vector<int> out;
  for (const auto& c : level.cells)
    if (c.record.GridItem == kTrainItem && UnderBox(mill, c.position)) out.push_back(c.index);
  return out;
}

LevelFile ParseLevelText(const std::string& text, const std::string& file) {
  Reader r(file);
  std::string error;
  std::optional<json> parsed = engine::ParseJsonText(text, error);
  if (!parsed) throw LevelError(file + ": " + error);
  const json& root = *parsed;
  r.Object(root, "(top level)");

  LevelFile level;
  level.path = file;
  level.level = r.Int(r.Required(root, "level", ""), "level");
  level.environment = r.Enum(r.Required(root, "environment", ""), kEnvironments, "environment");
  level.maxKnights = r.Int(r.Required(root, "maxKnights", ""), "maxKnights");
  if (level.maxKnights <= 0) r.Fail("maxKnights", "must be greater than 0");
  level.knightCost = r.Int(r.Required(root, "knightCost", ""), "knightCost");
  if (level.knightCost <= 0) r.Fail("knightCost", "must be greater than 0");
  level.homeUpgradeCost = r.Int(r.Required(root, "homeUpgradeCost", ""), "homeUpgradeCost");
  if (level.homeUpgradeCost <= 0) r.Fail("homeUpgradeCost", "must be greater than 0");
  level.gateCell = r.Int(r.Required(root, "gateCell", ""), "gateCell");
  level.spawnPoint = r.Vec3(r.Required(root, "spawnPoint", ""), "spawnPoint");
  if (root.contains("knightTemplatePower"))
    level.knightTemplatePower = r.Int(root["knightTemplatePower"], "knightTemplatePower");

  if (root.contains("camera")) {
    const json& cam = r.Object(root["camera"], "camera");
    // Set even for an empty camera object: members left out then keep the LevelCamera defaults,
    // and the board is not framed automatically.
    level.cameraGiven = true;
    if (cam.contains("position")) level.camera.position = r.Vec3(cam["position"], "camera.position");
    if (cam.contains("lookAt")) level.camera.lookAt = r.Vec3(cam["lookAt"], "camera.lookAt");
    if (cam.contains("fovDegrees")) {
      level.camera.fovDegrees = r.Float(cam["fovDegrees"], "camera.fovDegrees");
      if (!(level.camera.fovDegrees > 1.0f && level.camera.fovDegrees < 179.0f))
        r.Fail("camera.fovDegrees", "must lie between 1 and 179 degrees");
    }
  }

  const json& cells = r.Array(r.Required(root, "cells", ""), "cells");
  if (cells.empty()) r.Fail("cells", "must hold at least one cell");
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::string path = "cells[" + std::to_string(i) + "]";
    const json& c = r.Object(cells[i], path);
    LevelCell cell;
    cell.index = r.Int(r.Required(c, "index", path), path + ".index");
    // Other code uses a cell's index directly as its place in the list, so a gap, duplicate or
    // swapped entry is refused here.
    if (cell.index != static_cast<int>(i))
      r.Fail(path + ".index", "is " + std::to_string(cell.index) + " but must equal its position " + std::to_string(i));
    cell.position = r.Vec3(r.Required(c, "position", path), path + ".position");
    const json& n = r.Array(r.Required(c, "neighbours", path), path + ".neighbours");
    // Only the type is checked now, as a neighbour may be a cell further down the list; existence
    // is checked once all are read.
    for (size_t k = 0; k < n.size(); ++k) cell.neighbours.push_back(r.Int(n[k], path + ".neighbours[" + std::to_string(k) + "]"));
    cell.record = ParseRecord(r, r.Required(c, "record", path), path + ".record");
    // Copied from the record first, so a "default" object may override the type, the item or both.
    cell.defaultTag = cell.record.GridType;
    cell.defaultItem = cell.record.GridItem;
    if (c.contains("default")) {
      const json& d = r.Object(c["default"], path + ".default");
      if (d.contains("tag")) cell.defaultTag = r.Enum(d["tag"], kGridTypes, path + ".default.tag");
      if (d.contains("item")) cell.defaultItem = r.Enum(d["item"], kGridItems, path + ".default.item");
    }
    level.cells.push_back(std::move(cell));
  }
  const int count = static_cast<int>(level.cells.size());
  for (const auto& c : level.cells)
    for (size_t k = 0; k < c.neighbours.size(); ++k)
      if (c.neighbours[k] < 0 || c.neighbours[k] >= count)
        r.Fail("cells[" + std::to_string(c.index) + "].neighbours[" + std::to_string(k) + "]",
               "cell " + std::to_string(c.neighbours[k]) + " does not exist");
  // The level load also marks the cells on both sides of the gate as occupied. With 10 cells the
  // gate may be 1 to 8; a board of fewer than three cells has no valid gate.
  if (level.gateCell < 1 || level.gateCell >= count - 1)
    r.Fail("gateCell", "cell " + std::to_string(level.gateCell) +
                           " needs cells at index - 1 and + 1 (the board has " + std::to_string(count) + " cells)");

  const json& home = r.Object(r.Required(root, "home", ""), "home");
  level.home.position = r.Vec3(r.Required(home, "position", "home"), "home.position");
  level.home.indicatorAnchor = r.Vec3(r.Required(home, "indicatorAnchor", "home"), "home.indicatorAnchor");
  if (home.contains("yield")) level.home.yield = r.Int(home["yield"], "home.yield");
  if (home.contains("speed")) level.home.speed = r.Float(home["speed"], "home.speed");
  if (level.home.speed <= 0.0f) r.Fail("home.speed", "must be greater than 0");

  if (root.contains("mills")) {
    const json& mills = r.Array(root["mills"], "mills");
    for (size_t i = 0; i < mills.size(); ++i) {
      const std::string path = "mills[" + std::to_string(i) + "]";
      const json& m = r.Object(mills[i], path);
      LevelMill mill;
      mill.position = r.Vec3(r.Required(m, "position", path), path + ".position");
      mill.size = r.Vec3(r.Required(m, "size", path), path + ".size");
      mill.indicatorAnchor = r.Vec3(r.Required(m, "indicatorAnchor", path), path + ".indicatorAnchor");
      // Left empty when absent, unlike the members below, which fall back to the values in
      // LevelMill.
      if (m.contains("progressTime")) mill.progressTime = r.Float(m["progressTime"], path + ".progressTime");
      if (m.contains("yield")) mill.yield = r.Int(m["yield"], path + ".yield");
      if (m.contains("upgradeCost")) mill.upgradeCost = r.Int(m["upgradeCost"], path + ".upgradeCost");
      if (m.contains("startHealth")) mill.startHealth = r.Float(m["startHealth"], path + ".startHealth");
      // Needs the finished cell list.
      if (MillCellIndices(level, mill).empty()) r.Fail(path + ".size", "the mill's box covers no TRAIN cell");
      level.mills.push_back(mill);
    }
  }
  if (!level.cameraGiven) FrameBoard(level);
  return level;
}

LevelFile LoadLevelFile(const std::string& path) {
  // Binary mode passes the bytes on unchanged, without line-ending conversion.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LevelError(path + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseLevelText(text.str(), path);
}
