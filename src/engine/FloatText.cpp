#include "engine/FloatText.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace engine {

namespace {

// Digits d1..dn and the exponent k with |v| = 0.d1..dn x 10^k... kept as: value = digits x 10^exp.
struct Decimal {
  std::string digits;  // no leading or trailing zeros ("" for zero)
  int exp = 0;         // value = digits x 10^exp
};

// fmt's "{}" gives the shortest digits that read back exactly (the closest of them); only its
// choice between the two spellings differs from std::to_chars, so it is taken apart and respelled.
Decimal ShortestDigits(float a) {
  const std::string s = fmt::format("{}", a);
  Decimal d;
  int point = -1, exp = 0;
  size_t i = 0;
  for (; i < s.size() && s[i] != 'e'; ++i) {
    if (s[i] == '.') point = static_cast<int>(d.digits.size());
    else d.digits += s[i];
  }
  if (i < s.size()) exp = std::atoi(s.c_str() + i + 1);
  const int intDigits = point < 0 ? static_cast<int>(d.digits.size()) : point;
  d.exp = exp + intDigits - static_cast<int>(d.digits.size());
  const size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) return {};
  d.digits.erase(0, lead);
  while (d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exp;
  }
  return d;
}

}  // namespace

void AppendShortest(std::string& out, float v) {
  if (std::isnan(v)) {
    out += std::signbit(v) ? "-nan" : "nan";
    return;
  }
  if (std::signbit(v)) out += '-';
  const float a = std::fabs(v);
  if (std::isinf(a)) {
    out += "inf";
    return;
  }
  if (a == 0) {
    out += '0';
    return;
  }
  const Decimal d = ShortestDigits(a);
  const int n = static_cast<int>(d.digits.size());
  const int sciExp = d.exp + n - 1;  // of the first digit
  std::string sci(1, d.digits[0]);
  if (n > 1) sci += '.' + d.digits.substr(1);
  sci += fmt::format("e{}{:02d}", sciExp < 0 ? '-' : '+', std::abs(sciExp));

  std::string fixed;
  if (d.exp >= 0) {
    // A whole number: as long as its digits plus zeros, but written exactly (the closest text of
    // that length), as std::to_chars does: 123456792, not 123456790.
    if (n + d.exp <= static_cast<int>(sci.size())) fixed = fmt::format("{}", static_cast<uint64_t>(a));
  } else if (sciExp >= 0) {
    fixed = d.digits.substr(0, sciExp + 1) + '.' + d.digits.substr(sciExp + 1);
  } else {
    fixed = "0." + std::string(-sciExp - 1, '0') + d.digits;
  }
  out += !fixed.empty() && fixed.size() <= sci.size() ? fixed : sci;
}

std::string ShortestText(float v) {
  std::string s;
  AppendShortest(s, v);
  return s;
}

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

bool IMatch(const char* p, const char* last, const char* word) {
  const size_t n = std::strlen(word);
  if (static_cast<size_t>(last - p) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if ((p[i] | 0x20) != word[i]) return false;
  return true;
}

// The end of the number at first, or first when there is none; sets nonzero when a digit other
// than 0 stands in the significand, special for inf/nan.
const char* Scan(const char* first, const char* last, bool& nonzero, bool& special) {
  const char* p = first;
  nonzero = special = false;
  if (p < last && *p == '-') ++p;
  if (IMatch(p, last, "inf")) {
    special = true;
    return p + (IMatch(p, last, "infinity") ? 8 : 3);
  }
  if (IMatch(p, last, "nan")) {
    special = true;
    const char* q = p + 3;
    if (q < last && *q == '(') {  // nan(chars)
      const char* r = q + 1;
      while (r < last && (Digit(*r) || ((*r | 0x20) >= 'a' && (*r | 0x20) <= 'z') || *r == '_')) ++r;
      if (r < last && *r == ')') q = r + 1;
    }
    return q;
  }
  const char* digitsStart = p;
  int count = 0;
  while (p < last && Digit(*p)) nonzero |= *p++ != '0', ++count;
  if (p < last && *p == '.') {
    const char* q = p + 1;
    while (q < last && Digit(*q)) nonzero |= *q++ != '0', ++count;
    if (count > 0) p = q;
  }
  if (count == 0) return first;
  (void)digitsStart;
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (q < last && Digit(*q)) {
      while (q < last && Digit(*q)) ++q;
      p = q;
    }
  }
  return p;
}

template <typename T, typename Convert>
ParseResult ParseWith(const char* first, const char* last, T& out, Convert convert) {
  bool nonzero, special;
  const char* end = Scan(first, last, nonzero, special);
  if (end == first) return {first, std::errc::invalid_argument};
  const std::string text(first, end);  // the C library wants a terminated string
  errno = 0;
  char* stop = nullptr;
  const T v = convert(text.c_str(), &stop);
  if (!special && errno == ERANGE && (std::isinf(v) || (v == 0 && nonzero))) return {end, std::errc::result_out_of_range};
  out = v;
  return {end, std::errc()};
}

}  // namespace

ParseResult ParseNumber(const char* first, const char* last, double& out) {
  return ParseWith(first, last, out, [](const char* s, char** e) { return std::strtod(s, e); });
}

ParseResult ParseNumber(const char* first, const char* last, float& out) {
  return ParseWith(first, last, out, [](const char* s, char** e) { return std::strtof(s, e); });
}

}  // namespace engine
