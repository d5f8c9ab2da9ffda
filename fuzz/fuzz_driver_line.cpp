// The driver's command parser: every line gets an answer with "ok", and the driver never throws.
// One driver runs the game scene for the whole run; lines that would end it or step it for long
// (launch, quit, many frames or seconds) are left out, so every input stays quick.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/Driver.h"

namespace {

struct Run {
  std::filesystem::path dir;
  std::unique_ptr<Driver> driver;
  Run() {
    setenv("CELLKEEP_QUIET", "1", 1);
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("cellkeep-fuzz-driver-" + std::to_string(rd()));
    AppOptions o;
    o.dataDir = dir;
    driver = std::make_unique<Driver>(o);
    driver->Handle(R"({"cmd": "launch", "scene": 1})");
    driver->Handle(R"({"cmd": "frames", "n": 3})");
  }
  ~Run() {
    driver.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Driver& TheDriver() {
  static Run run;
  return *run.driver;
}

bool Slow(const nlohmann::json& cmd) {
  if (!cmd.is_object() || !cmd.contains("cmd") || !cmd["cmd"].is_string()) return false;
  const std::string c = cmd["cmd"].get<std::string>();
  if (c == "launch" || c == "quit") return true;
  if (c == "frames" && cmd.contains("n") && cmd["n"].is_number() && cmd["n"].get<double>() > 30) return true;
  if (c == "run" && cmd.contains("seconds") && cmd["seconds"].is_number() && cmd["seconds"].get<double>() > 0.5)
    return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (line.find('\n') != std::string::npos) return 0;  // the driver reads one line at a time
  const nlohmann::json peek = nlohmann::json::parse(line, nullptr, false);
  if (!peek.is_discarded() && Slow(peek)) return 0;
  const nlohmann::json answer = TheDriver().Handle(line);
  if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) std::abort();
  if (!answer["ok"].get<bool>() && !answer.contains("error")) std::abort();
  // The driver's own catch-all: an exception nothing else expected.
  if (answer.contains("error") && answer["error"].get<std::string>().rfind("internal error: ", 0) == 0) std::abort();
  return 0;
}
