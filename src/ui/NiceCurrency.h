#pragma once
// Short labels for large amounts: "25.60 K", "2.56 M", "1.00 aa". Stateless apart from the suffix
// table, built on first use. Number format is invariant: '.' decimal point, ',' digit groups.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Text;
}

class NiceCurrency {
 public:
  struct SuffixPair {
    int32_t DecimalValue = 0;  // the scale is 10^DecimalValue
    std::string SuffixName;
  };

  // 120 pairs, largest exponent first: "eq" (357) ... "aa" (15), "T", "B", "M", "K", "" (0).
  static std::vector<SuffixPair> _suffixPairList;

  static void FillList();  // fills the table only when it is empty
  // round: decimal places of the first rounding (halves to even), 0..15; std::out_of_range otherwise.
  // Below 1, zero, negative and NaN give "0"; 1..1000 a plain integer; above 1000 "<x.xx> <suffix>".
  // Positive infinity gives "Infinity".
  static std::string Format(double valueToConvert, int32_t round);
};

// The command line's short label: Format(value, round or 2). Throws std::out_of_range for a round
// outside 0..15.
std::string FormatShortLabel(double value, std::optional<int> round = std::nullopt);

// Writes three sample amounts into three labels when it starts.
class NiceCurrencyExample : public engine::Component {
 public:
  engine::Text* text1 = nullptr;
  engine::Text* text2 = nullptr;
  engine::Text* text3 = nullptr;
  void OnStart() override;
};
