/*
 * Runs write-ahead log checkpoints on a worker thread. Request sets a flag under the mutex and
 * wakes Run, which unlocks for the SQLite work; the destructor stops and joins that thread before
 * closing the connection it used.
 */
#include "engine/StoreCheckpointer.h"

#include <sqlite3.h>

namespace engine {

StoreCheckpointer::StoreCheckpointer(std::filesystem::path file)
    : file_(std::move(file)), thread_([this] { Run(); }) {}

StoreCheckpointer::~StoreCheckpointer() {
  {
    std::lock_guard lk(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
  if (db_) sqlite3_close_v2(db_);
}

void StoreCheckpointer::Request() {
  {
    std::lock_guard lk(mu_);
    if (requested_) return;
    requested_ = true;
  }
  cv_.notify_one();
}

void StoreCheckpointer::Run() {
  std::unique_lock lk(mu_);
  while (true) {
    cv_.wait(lk, [this] { return requested_ || stop_; });
    if (stop_) return;
    // Cleared before the checkpoint starts, so a request made while it runs brings another pass.
    requested_ = false;
    lk.unlock();
    if (!db_ && sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(db_);
      db_ = nullptr;
    }
    // PASSIVE: copies what no reader needs and never waits for the writer.
    if (db_ && sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
      ++done_;
    lk.lock();
  }
}

}  // namespace engine
