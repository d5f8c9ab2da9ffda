/*
 * Checks the text form of a cell's record in both directions: ToJson must give one fixed line, and
 * ParseCellData must read that line back exactly. The reader is lenient about layout, unknown
 * members and number notation, but returns an empty optional for a text without a GridType or with
 * values of the wrong kind or range. The tests need no world.
 */
#include "board/CellDataFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// No field keeps its default, so a member lost in writing or reading shows up as a difference. The
// fractions are exact in binary, which keeps the expected text short.
CellDataFile Sample() {
  CellDataFile r;
  r.GridType = CELL_GRID_TYPE::OCCUPIED;
  r.GridItem = CELL_ITEM::ENEMY;
  r.Direction = {0.25f, -1.5f, 3.0f};
  r.HeroPower = 4;
  r.EnemyType = 1;
  r.EnemyPower = 3;
  r.EnemyHelth = 12.5f;
  return r;
}

}  // namespace

TEST(CellDataFile, StoredFormIsOneLineInDeclarationOrder) {
  EXPECT_EQ(ToJson(Sample()),
            "{\"GridType\":3,\"GridItem\":2,\"Direction\":{\"x\":0.25,\"y\":-1.5,\"z\":3},\"HeroPower\":4,"
            "\"EnemyType\":1,\"EnemyPower\":3,\"EnemyHelth\":12.5}");
  // Default values are written out too; no member is dropped for being zero.
  EXPECT_EQ(ToJson(CellDataFile{}),
            "{\"GridType\":0,\"GridItem\":0,\"Direction\":{\"x\":0,\"y\":0,\"z\":0},\"HeroPower\":0,"
            "\"EnemyType\":0,\"EnemyPower\":0,\"EnemyHelth\":0}");
}

TEST(CellDataFile, EveryFloatAndIntegerRoundTripsExactly) {
  // Covers the smallest subnormal, the smallest normal and the largest float. 16777217 is 2^24 +
  // 1, which a float cannot hold, so the literal is already 16777216.
  const float floats[] = {0.1f, 1.0f / 3.0f, -0.0f, 1e-45f, 1.17549435e-38f, 3.4028235e38f, -123456.789f,
                          16777217.0f, 99.99999f};
  const int32_t ints[] = {0, 1, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  for (float f : floats)
    for (int32_t i : ints) {
      CellDataFile r = Sample();
      r.EnemyHelth = f;
      r.Direction = {f, -f, f * 0.5f};
      r.HeroPower = i;
      r.EnemyPower = i;
      r.EnemyType = i;
      auto back = ParseCellData(ToJson(r));
      ASSERT_TRUE(back) << ToJson(r);
      EXPECT_EQ(*back, r) << ToJson(r);
      // Comparing floats with == takes -0 and 0 as equal, so the sign needs its own check.
      EXPECT_EQ(std::signbit(back->EnemyHelth), std::signbit(f));
    }
}

TEST(CellDataFile, TolerantReading) {
  struct Case {
    const char* text;
    CellDataFile expect;
  };
  CellDataFile onlyType;
  onlyType.GridType = CELL_GRID_TYPE::ACTIVE;
  // Integers are cut towards zero: 2.9 gives 2 and -2.9 gives -2, not -3. Direction, GridType and
  // GridItem stay as in Sample, because 3e0, 2.0 and -15E-1 spell the same values.
  CellDataFile cut = Sample();
  cut.HeroPower = 2;
  cut.EnemyPower = -2;
  cut.EnemyType = 10;
  cut.EnemyHelth = 150.0f;
  // y is absent from the text and stays 0; the order of x and z does not matter.
  CellDataFile dir;
  dir.Direction = {1.0f, 0.0f, -2.0f};
  const Case cases[] = {
      // missing members keep their defaults
      {"{\"GridType\":1}", onlyType},
      // unknown members are ignored, scalar or nested, anywhere
      {"{\"Extra\":\"x\",\"GridType\":1,\"Flag\":true,\"Nothing\":null,\"N\":-1.5e3}", onlyType},
      {"{\"GridType\":1,\"Nested\":{\"a\":[1,2,{\"b\":\"}\"}]},\"List\":[]}", onlyType},
      {"{\"GridType\":1,\"Direction\":{\"w\":5}}", onlyType},
      // any JSON number: exponents, fractions cut for integers, white space between tokens
      {" {\n \"GridType\" : 3e0 , \"GridItem\":2.0,\"Direction\":{\"x\":0.25,\"y\":-15E-1,\"z\":3},"
       "\"HeroPower\":2.9,\"EnemyType\":1E1,\"EnemyPower\":-2.9,\"EnemyHelth\":1.5e2 }\t",
       cut},
      // escaped names and partial Direction
      {"{\"Grid\\u0054ype\":1}", onlyType},
      {"{\"GridType\":0,\"Direction\":{\"z\":-2,\"x\":1}}", dir},
      // a tiny float reads as zero, the last duplicate wins
      {"{\"GridType\":2,\"GridType\":1,\"EnemyHelth\":1e-60}", onlyType},
  };
  for (const Case& c : cases) {
    auto r = ParseCellData(c.text);
    ASSERT_TRUE(r) << c.text;
    EXPECT_EQ(*r, c.expect) << c.text;
  }
}

// One bad member refuses the whole text instead of yielding a half-filled record. Refusal is an
// empty optional, not an exception. 3000000000, for example, lies above the int32 limit of
// 2147483647.
TEST(CellDataFile, RefusesWhatIsNoRecord) {
  const char* bad[] = {
      "",
      "garbage",
      "[1,2,3]",
      "\"text\"",
      "{\"GridType\":1",                     // cut off
      "{\"GridType\":1} trailing",
      "{}",                                  // no kind of square: no record of any cell
      "{\"GridItem\":1,\"HeroPower\":2}",
      "{\"Grid\\u0049tem\":1}",
      "{\"GridType\":\"1\"}",                // wrong kind
      "{\"HeroPower\":null}",
      "{\"Direction\":[0,0,0]}",
      "{\"Direction\":{\"x\":\"0\"}}",
      "{\"GridType\":5}",                    // outside the enumerations
      "{\"GridType\":-1}",
      "{\"GridItem\":6}",
      "{\"HeroPower\":3000000000}",          // outside 32 bits
      "{\"EnemyPower\":-1e10}",
      "{\"EnemyHelth\":1e39}",               // not a finite float
      "{\"EnemyHelth\":NaN}",
      "{\"GridType\":01}",                   // not JSON numbers
      "{\"GridType\":+1}",
      "{\"EnemyHelth\":.5}",
  };
  for (const char* text : bad) EXPECT_FALSE(ParseCellData(text)) << text;
}

// Infinity must not come back as some finite number, so what ToJson writes for it has to be
// unreadable to ParseCellData.
TEST(CellDataFile, NonFiniteValuesAreNeverWrittenAsReadableNumbers) {
  CellDataFile r = Sample();
  r.EnemyHelth = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(ParseCellData(ToJson(r)));  // the load then falls back to the level's record
}
