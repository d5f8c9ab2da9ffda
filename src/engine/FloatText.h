#pragma once
// Number text for the stored records and the command line, the same on every platform: the web's
// C++ library has no floating-point std::to_chars / std::from_chars, and a record written on one
// must read back the same, byte for byte, on the other.
#include <string>
#include <system_error>

namespace engine {

// The shortest text that reads back to exactly v, spelled as std::to_chars(first, last, v) spells
// it: fixed or scientific ("1e+20"), whichever is shorter, fixed on a tie. Needs 32 chars at most.
std::string ShortestText(float v);
void AppendShortest(std::string& out, float v);

struct ParseResult {
  const char* ptr;
  std::errc ec;
};
// std::from_chars for the general format: the longest prefix of [first, last) that is a number
// ("-"? digits with an optional point and exponent, "inf", "infinity", "nan"; no "+", no blanks, no
// hex). Out of range (huge, or tiny enough to read as zero) is result_out_of_range, out untouched.
ParseResult ParseNumber(const char* first, const char* last, double& out);
ParseResult ParseNumber(const char* first, const char* last, float& out);

}  // namespace engine
