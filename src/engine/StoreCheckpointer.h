#pragma once
// Copies the store's write-ahead log back into prefs.db on a thread and connection of its own, so
// a slow checkpoint (it syncs the disk) never holds up a commit.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace engine {

class StoreCheckpointer {
 public:
  explicit StoreCheckpointer(std::filesystem::path file);
  ~StoreCheckpointer();
  StoreCheckpointer(const StoreCheckpointer&) = delete;
  StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;

  void Request();  // cheap; the work happens on the checkpointer's thread
  uint64_t done() const { return done_.load(); }

 private:
  void Run();

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::mutex mu_;
  std::condition_variable cv_;
  bool requested_ = false, stop_ = false;
  std::atomic<uint64_t> done_{0};
  std::thread thread_;
};

}  // namespace engine
