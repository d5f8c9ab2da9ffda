#include "ui/NiceCurrency.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/UI.h"

std::vector<NiceCurrency::SuffixPair> NiceCurrency::_suffixPairList;

namespace {

// Two-letter names of one series, in alphabetical order, "a" + ... up to the last letter.
void AddSeries(std::vector<NiceCurrency::SuffixPair>& out, char first, char lastSecond, int32_t& exponent) {
  for (char c = 'a'; c <= lastSecond; ++c) {
    out.push_back({exponent, std::string{first, c}});
    exponent += 3;
  }
}

// Rounds to `places` decimals, halves to even. Values this large have no fractional digits left.
double RoundToEven(double v, int places) {
  if (!(std::fabs(v) < 1e16)) return v;
  double scale = std::pow(10.0, places);
  return std::nearbyint(v * scale) / scale;
}

// Two decimals with ',' groups, rounding half away from zero on the value's exact decimal digits.
std::string FormatGrouped2(double q) {
  char exact[400];
  std::snprintf(exact, sizeof exact, "%.60f", q);  // exact expansion for doubles of this size
  std::string s(exact);
  std::string::size_type dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  std::string frac = s.substr(dot + 1, 2);
  bool up = s.size() > dot + 3 && s[dot + 3] >= '5';
  if (up) {
    std::string digits = intPart + frac;
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) ++digits[i];
    else digits.insert(digits.begin(), '1');
    intPart = digits.substr(0, digits.size() - 2);
    frac = digits.substr(digits.size() - 2);
  }
  std::string grouped;
  int n = static_cast<int>(intPart.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) grouped += ',';
    grouped += intPart[i];
  }
  return grouped + "." + frac;
}

}  // namespace

void NiceCurrency::FillList() {
  if (!_suffixPairList.empty()) return;
  std::vector<SuffixPair> up;  // built smallest first, stored largest first
  up.push_back({0, ""});
  up.push_back({3, "K"});
  up.push_back({6, "M"});
  up.push_back({9, "B"});
  up.push_back({12, "T"});
  int32_t exponent = 15;
  AddSeries(up, 'a', 'z', exponent);
  AddSeries(up, 'b', 'z', exponent);
  AddSeries(up, 'c', 'z', exponent);
  AddSeries(up, 'd', 't', exponent);
  AddSeries(up, 'e', 'q', exponent);
  _suffixPairList.assign(up.rbegin(), up.rend());
}

std::string NiceCurrency::Format(double valueToConvert, int32_t round) {
  if (round < 0 || round > 15) throw std::out_of_range("round must be between 0 and 15");
  FillList();
  double v = RoundToEven(valueToConvert, round);
  if (std::isinf(v) && v > 0) return "Infinity";  // no scale fits; "eq" would divide by infinity
  double lg = std::log10(v);
  const SuffixPair* pair = nullptr;
  for (const SuffixPair& p : _suffixPairList) {
    if (lg >= static_cast<double>(p.DecimalValue)) {
      pair = &p;
      break;
    }
  }
  if (!pair) return "0";
  if (v > 1000) {
    double scale = std::strtod(("1e" + std::to_string(pair->DecimalValue)).c_str(), nullptr);
    return FormatGrouped2(v / scale) + " " + pair->SuffixName;
  }
  return std::to_string(static_cast<int32_t>(std::nearbyint(v)));
}

std::string FormatShortLabel(double value, std::optional<int> round) {
  return NiceCurrency::Format(value, round.value_or(2));
}

void NiceCurrencyExample::OnStart() {
  if (text1) text1->text = NiceCurrency::Format(256, 2);
  if (text2) text2->text = NiceCurrency::Format(25600, 2);
  if (text3) text3->text = NiceCurrency::Format(2560000, 2);
}
