// The program's float math is the double math rounded, on the desktop as on the web: these are
// inputs where the desktop C library's own float functions answer one bit off that.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace {

volatile float vx;  // keeps the calls at run time

TEST(FloatMath, FloatFunctionsAreTheRoundedDoubleOnes) {
  struct Case {
    const char* name;
    float x, y;
    float (*ours)(float, float);
    double (*exact)(double, double);
  };
  const Case cases[] = {
      {"sin", 0x1.11968p-1f, 0, [](float x, float) { return std::sin(x); }, [](double x, double) { return std::sin(x); }},
      {"cos", 0x1.ff998p+1f, 0, [](float x, float) { return std::cos(x); }, [](double x, double) { return std::cos(x); }},
      {"tan", 0x1.79338p-2f, 0, [](float x, float) { return std::tan(x); }, [](double x, double) { return std::tan(x); }},
      {"atan2", -0x1.63d946p+2f, -0x1.1caf4ap+3f, [](float y, float x) { return std::atan2(y, x); },
       [](double y, double x) { return std::atan2(y, x); }},
      {"pow", 0x1.486ccp-2f, 0x1.c0fbcp+2f, [](float x, float y) { return std::pow(x, y); },
       [](double x, double y) { return std::pow(x, y); }},
  };
  for (const Case& c : cases) {
    vx = c.x;
    EXPECT_EQ(c.ours(vx, c.y), static_cast<float>(c.exact(vx, c.y))) << c.name;
  }
  // glm's rotations go through the same functions
  vx = 0x1.11968p-1f;
  const glm::quat q = glm::angleAxis(2.0f * vx, glm::vec3(0, 0, 1));
  EXPECT_EQ(q.z, static_cast<float>(std::sin(double(vx))));
}

}  // namespace
