#pragma once
// A data folder of the benchmark's own: a fresh, uniquely named folder under the temporary
// folder, removed again when the benchmark ends, so benchmarks run side by side never touch
// each other's store.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class BenchDir {
 public:
  explicit BenchDir(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("cellkeep-bench-" + name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
