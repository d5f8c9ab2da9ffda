#pragma once
// The two analytics packages as the game sees them. Local implementations: LocalAnalytics.h.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// A parameter value: text or a 32-bit integer.
using AnalyticsValue = std::variant<std::string, int32_t>;

// An ordered parameter map: entries keep the order in which they were added.
class AnalyticsParams {
 public:
  AnalyticsParams& Add(std::string key, AnalyticsValue value) {
    entries_.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  const std::vector<std::pair<std::string, AnalyticsValue>>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  const AnalyticsValue* Find(const std::string& key) const {
    for (const auto& [k, v] : entries_)
      if (k == key) return &v;
    return nullptr;
  }

 private:
  std::vector<std::pair<std::string, AnalyticsValue>> entries_;
};

// The analytics package: structured events, buffered until it sends them.
class AnalyticsPackage {
 public:
  virtual ~AnalyticsPackage() = default;
  virtual void ReportEvent(const std::string& name, const AnalyticsParams& params) = 0;
  virtual void Flush() = 0;  // send the buffered events now
};

// The second (marketing) package: initialises asynchronously, then takes application events.
class MarketingPackage {
 public:
  virtual ~MarketingPackage() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                           const AnalyticsParams* params) = 0;
};

// The device's network reachability, as the platform reports it.
enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalArea };
