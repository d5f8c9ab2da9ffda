/*
 * Turns a cell record into its one line of JSON and back. Writing appends fixed member names and
 * values to a string. Reading tries FastParse first, which walks the text once with a Reader;
 * whatever it does not accept is parsed again from the start by SlowParse, so only the second path
 * decides that a text is malformed or a value has the wrong kind. Both paths find members by name
 * through MemberOf, so their order in the text is free, and both results pass the same range check
 * on type and item before a caller gets them.
 */
#include "board/CellDataFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/FloatText.h"

// The store holds one record per cell and the level load reads all of them, so the common text (what
// AppendJson writes, or anything close to it) takes a hand-written path; everything unusual (escapes in
// names, nested unknown members) goes to the general JSON parser, which gives the same answers.

namespace {

void AppendInt(std::string& out, int32_t v) {
  // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of room.
  // to_chars writes no terminating zero, hence the append by end pointer.
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendFloat(std::string& out, float v) {
  if (!std::isfinite(v)) {  // JSON has no spelling for these; the reader refuses the record
    out += "null";
    return;
  }
  engine::AppendShortest(out, v);  // shortest text that reads back exactly
}

enum class Member { GridType, GridItem, Direction, HeroPower, EnemyType, EnemyPower, EnemyHelth, Unknown };

Member MemberOf(std::string_view name) {
  if (name == "GridType") return Member::GridType;
  if (name == "GridItem") return Member::GridItem;
  if (name == "Direction") return Member::Direction;
  if (name == "HeroPower") return Member::HeroPower;
  if (name == "EnemyType") return Member::EnemyType;
  if (name == "EnemyPower") return Member::EnemyPower;
  if (name == "EnemyHelth") return Member::EnemyHelth;
  return Member::Unknown;
}

// What a number in the text becomes in an integer member: the fraction is cut; nothing outside 32 bits.
bool ToInt32(double d, int32_t& out) {
  // Comes first because NaN would pass both range tests below, and casting it to an integer is
  // undefined.
  if (!std::isfinite(d)) return false;
  double t = std::trunc(d);
  // Tested after the cut, so 2147483647.9 still fits as 2147483647, while 2147483648.0 is refused.
  // 2.9 gives 2 and -2.9 gives -2.
  if (t < -2147483648.0 || t > 2147483647.0) return false;
  out = static_cast<int32_t>(t);
  return true;
}

bool ToFloat(double d, float& out) {
  // Only too large a magnitude is refused: 1e39 fails, while 1e-50 passes and becomes 0 in the
  // cast.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// ---- fast path ----
enum class Fast { Ok, Unusual };

// Cursor over the text, which it neither copies nor owns. A failed read may leave `p` in the
// middle of a token; nothing rewinds it, because a failure ends the fast path and the general
// parser starts over from the whole text.
struct Reader {
  const char* p;
  const char* end;

  void Ws() {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  }
  bool Eat(char c) {
    Ws();
    if (p < end && *p == c) {
      ++p;
      return true;
    }
    return false;
  }
  // A name without escapes.
  bool Name(std::string_view& out) {
    if (!Eat('"')) return false;
    const char* start = p;
    while (p < end && *p != '"') {
      // Without the cast, bytes of 0x80 and up would count as negative where char is signed, and
      // every non-ASCII name would look like a control character.
      if (*p == '\\' || static_cast<unsigned char>(*p) < 0x20) return false;
      ++p;
    }
    if (p >= end) return false;
    // The view points into the parsed text, so it is valid only as long as that text is.
    out = std::string_view(start, p - start);
    ++p;
    return true;
  }
  // A JSON number token (strict grammar); `integral` when it has neither fraction nor exponent.
  bool NumberToken(std::string_view& tok, bool& integral) {
    Ws();
    const char* s = p;
    const char* q = p;
    integral = true;
    if (q < end && *q == '-') ++q;
    if (q >= end) return false;
    // A leading zero stands alone. For "01" the token is "0", and the "1" left behind makes the
    // caller's search for a comma or brace fail.
    if (*q == '0') {
      ++q;
    } else if (*q >= '1' && *q <= '9') {
      while (q < end && *q >= '0' && *q <= '9') ++q;
    } else {
      return false;
    }
    if (q < end && *q == '.') {
      integral = false;
      ++q;
      const char* d = q;
      while (q < end && *q >= '0' && *q <= '9') ++q;
      if (q == d) return false;
    }
    if (q < end && (*q == 'e' || *q == 'E')) {
      integral = false;
      ++q;
      if (q < end && (*q == '+' || *q == '-')) ++q;
      const char* d = q;
      while (q < end && *q >= '0' && *q <= '9') ++q;
      if (q == d) return false;
    }
    tok = std::string_view(s, q - s);
    p = q;
    return true;
  }
  bool Int(int32_t& out) {
    std::string_view tok;
    bool integral;
    if (!NumberToken(tok, integral)) return false;
    // Whole numbers are read as 64 bits and then checked, so 2147483648 is seen as too large
    // instead of wrapping. Forms such as 3.0 or 1e2 go through double below and give 3 and 100.
    if (integral) {
      int64_t v;
      auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
      if (r.ec == std::errc() && v >= INT32_MIN && v <= INT32_MAX) {
        out = static_cast<int32_t>(v);
        return true;
      }
      return false;
    }
    double d;
    auto r = engine::ParseNumber(tok.data(), tok.data() + tok.size(), d);
    return r.ec == std::errc() && ToInt32(d, out);
  }
  bool Float(float& out) {
    std::string_view tok;
    bool integral;
    if (!NumberToken(tok, integral)) return false;
    auto r = engine::ParseNumber(tok.data(), tok.data() + tok.size(), out);
    return r.ec == std::errc();  // out of range (huge or tiny) is left to the general parser
  }
  // Skips an unknown member's value when it is a plain scalar.
  bool SkipScalar() {
    Ws();
    if (p >= end) return false;
    if (*p == '"') {
      ++p;
      while (p < end && *p != '"') {
        if (*p == '\\' || static_cast<unsigned char>(*p) < 0x20) return false;
        ++p;
      }
      if (p >= end) return false;
      ++p;
      return true;
    }
    // Only the start is compared: "trueish" passes here, but the rest of the word then stands
    // where a comma or brace is required, and the parse fails there.
    for (std::string_view word : {"true", "false", "null"}) {
      if (static_cast<size_t>(end - p) >= word.size() && std::memcmp(p, word.data(), word.size()) == 0) {
        p += word.size();
        return true;
      }
    }
    std::string_view tok;
    bool integral;
    return NumberToken(tok, integral);
  }
};

// Writes straight into the record's vector. An axis that is not named keeps its default of 0, and
// `{}` is a valid direction.
bool FastDirection(Reader& r, glm::vec3& dir) {
  if (!r.Eat('{')) return false;
  if (r.Eat('}')) return true;
  // After a comma another name must follow, so a trailing comma as in {"x":1,} fails at Name.
  do {
    std::string_view name;
    if (!r.Name(name) || !r.Eat(':')) return false;
    if (name == "x") {
      if (!r.Float(dir.x)) return false;
    } else if (name == "y") {
      if (!r.Float(dir.y)) return false;
    } else if (name == "z") {
      if (!r.Float(dir.z)) return false;
    } else if (!r.SkipScalar()) {
      return false;
    }
  } while (r.Eat(','));
  return r.Eat('}');
}

// On Unusual, `rec` may be half filled and must be dropped. `sawType` means something only
// together with Ok; it tells a missing GridType from one that was stored with the default value.
Fast FastParse(std::string_view text, CellDataFile& rec, bool& sawType) {
  Reader r{text.data(), text.data() + text.size()};
  if (!r.Eat('{')) return Fast::Unusual;
  if (!r.Eat('}')) {
    do {
      std::string_view name;
      if (!r.Name(name) || !r.Eat(':')) return Fast::Unusual;
      int32_t v = 0;
      bool ok = true;
      switch (MemberOf(name)) {
        case Member::GridType:
          ok = r.Int(v);
          // The number is cast unchecked here; InRange judges it once the whole record is read.
          rec.GridType = static_cast<CELL_GRID_TYPE>(v);
          sawType = true;
          break;
        case Member::GridItem: ok = r.Int(v); rec.GridItem = static_cast<CELL_ITEM>(v); break;
        case Member::Direction: ok = FastDirection(r, rec.Direction); break;
        case Member::HeroPower: ok = r.Int(rec.HeroPower); break;
        case Member::EnemyType: ok = r.Int(rec.EnemyType); break;
        case Member::EnemyPower: ok = r.Int(rec.EnemyPower); break;
        case Member::EnemyHelth: ok = r.Float(rec.EnemyHelth); break;
        case Member::Unknown: ok = r.SkipScalar(); break;
      }
      if (!ok) return Fast::Unusual;
    } while (r.Eat(','));
    if (!r.Eat('}')) return Fast::Unusual;
  }
  r.Ws();
  // Anything but white space after the closing brace is not accepted here, so a record with text
  // appended to it does not pass.
  return r.p == r.end ? Fast::Ok : Fast::Unusual;
}

// ---- general path ----
bool JsonInt(const nlohmann::json& j, int32_t& out) {
  // The library keeps non-negative whole numbers as unsigned, and is_number_integer is true for
  // those too. The second test therefore leaves only negative or explicitly signed values for this
  // branch.
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    int64_t v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (j.is_number_unsigned()) {
    uint64_t v = j.get<uint64_t>();
    // Compared as unsigned before any narrowing, so a value above the int64 range cannot turn
    // negative and slip through.
    if (v > static_cast<uint64_t>(INT32_MAX)) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (j.is_number_float()) return ToInt32(j.get<double>(), out);
  return false;
}

bool JsonFloat(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  return ToFloat(j.get<double>(), out);
}

std::optional<CellDataFile> SlowParse(std::string_view text) {
  // The last argument turns exceptions off: malformed text yields a discarded value, tested on the
  // next line, instead of a throw in the middle of a level load.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("GridType")) return std::nullopt;
  CellDataFile rec;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    int32_t i = 0;
    bool ok = true;
    switch (MemberOf(it.key())) {
      case Member::GridType: ok = JsonInt(v, i); rec.GridType = static_cast<CELL_GRID_TYPE>(i); break;
      case Member::GridItem: ok = JsonInt(v, i); rec.GridItem = static_cast<CELL_ITEM>(i); break;
      case Member::HeroPower: ok = JsonInt(v, rec.HeroPower); break;
      case Member::EnemyType: ok = JsonInt(v, rec.EnemyType); break;
      case Member::EnemyPower: ok = JsonInt(v, rec.EnemyPower); break;
      case Member::EnemyHelth: ok = JsonFloat(v, rec.EnemyHelth); break;
      case Member::Direction:
        if (!v.is_object()) return std::nullopt;
        for (auto d = v.begin(); d != v.end(); ++d) {
          // Each axis keeps the earlier result through `ok &&`; otherwise a good z would hide a
          // bad x.
          if (d.key() == "x") ok = ok && JsonFloat(d.value(), rec.Direction.x);
          else if (d.key() == "y") ok = ok && JsonFloat(d.value(), rec.Direction.y);
          else if (d.key() == "z") ok = ok && JsonFloat(d.value(), rec.Direction.z);
        }
        break;
      case Member::Unknown: break;
    }
    if (!ok) return std::nullopt;
  }
  return rec;
}

// Both paths cast whatever 32-bit number they find into the two enumerations, so this check is
// what keeps an undefined type or item from reaching a cell.
bool InRange(const CellDataFile& rec) {
  return IsGridType(static_cast<int32_t>(rec.GridType)) && IsCellItem(static_cast<int32_t>(rec.GridItem));
}

}  // namespace

// Appends without clearing `out`. The names are literals that MemberOf must know: a name changed
// only here would be read back as unknown, and its value would silently fall to the default.
void AppendJson(std::string& out, const CellDataFile& rec) {
  out += "{\"GridType\":";
  AppendInt(out, static_cast<int32_t>(rec.GridType));
  out += ",\"GridItem\":";
  AppendInt(out, static_cast<int32_t>(rec.GridItem));
  out += ",\"Direction\":{\"x\":";
  AppendFloat(out, rec.Direction.x);
  out += ",\"y\":";
  AppendFloat(out, rec.Direction.y);
  out += ",\"z\":";
  AppendFloat(out, rec.Direction.z);
  out += "},\"HeroPower\":";
  AppendInt(out, rec.HeroPower);
  out += ",\"EnemyType\":";
  AppendInt(out, rec.EnemyType);
  out += ",\"EnemyPower\":";
  AppendInt(out, rec.EnemyPower);
  out += ",\"EnemyHelth\":";
  AppendFloat(out, rec.EnemyHelth);
  out += '}';
}

std::string ToJson(const CellDataFile& rec) {
  std::string out;
  // A record with small numbers fits: the sample line in the header, with 0 for the members it
  // leaves out, is 120 characters. Longer ones just make the string grow.
  out.reserve(128);
  AppendJson(out, rec);
  return out;
}

// {"GridType":3}, if 3 is a valid type, gives that type with defaults elsewhere. With
// "HeroPower":"5" added, Int fails on the quote, SlowParse runs, JsonInt refuses the string, and
// the result is nullopt.
std::optional<CellDataFile> ParseCellData(std::string_view text) {
  CellDataFile rec;
  std::optional<CellDataFile> result;
  bool sawType = false;
  if (FastParse(text, rec, sawType) == Fast::Ok) {
    // Every record the game writes says what kind of square it is; one that does not (`{}`) is no
    // record of this cell, and taking it would empty the cell without a word.
    if (!sawType) return std::nullopt;
    result = rec;
  } else {
    result = SlowParse(text);
  }
  if (result && !InRange(*result)) return std::nullopt;
  return result;
}
