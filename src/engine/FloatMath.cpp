// The float math functions of the whole program, evaluated in double and rounded once. The
// desktop's C library and the web's give different last bits for sinf and its kin, so a knight's
// walk or a camera ray would come out one bit apart; in double both libraries agree, and rounding
// to float hides what is left. Defining the C names here replaces the C library's own for every
// caller, glm included.
#include <cmath>

namespace {
// volatile keeps the compiler from narrowing the double call back into the float one
inline float Round(double v) {
  volatile double kept = v;
  return static_cast<float>(kept);
}
}  // namespace

extern "C" {

float sinf(float x) { return Round(std::sin(double(x))); }
float cosf(float x) { return Round(std::cos(double(x))); }
void sincosf(float x, float* s, float* c) {
  *s = Round(std::sin(double(x)));
  *c = Round(std::cos(double(x)));
}
float tanf(float x) { return Round(std::tan(double(x))); }
float asinf(float x) { return Round(std::asin(double(x))); }
float acosf(float x) { return Round(std::acos(double(x))); }
float atanf(float x) { return Round(std::atan(double(x))); }
float atan2f(float y, float x) { return Round(std::atan2(double(y), double(x))); }
float expf(float x) { return Round(std::exp(double(x))); }
float logf(float x) { return Round(std::log(double(x))); }
float log10f(float x) { return Round(std::log10(double(x))); }
float powf(float x, float y) { return Round(std::pow(double(x), double(y))); }

}  // extern "C"
