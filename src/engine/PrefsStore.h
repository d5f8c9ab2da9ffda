#pragma once
// The durable preferences store: an in-memory map in front of a SQLite file (prefs.db in the
// data folder). Reads and writes touch memory only; EndFrame hands the frame's merged writes to a
// background writer that commits whole frames, at most once per 16 ms, and within 50 ms of a
// write even when no frame runs. Flush (pause) commits at once and refreshes prefs.db.bak; Commit
// (quit) commits at once and leaves the backup to the store's close.
// Writes made outside BeginFrame..EndFrame (the driver between frames) are sealed as a frame of
// their own after kSealAfter. Without BeginFrame calls a frame longer than kSealAfter may be
// sealed in two parts, so the World should call it. With the writer, checkpoints of the
// write-ahead log run on a thread of their own (StoreCheckpointer); without it the store starts no
// thread at all and checkpoints on the caller's thread once the log passes kInlineCheckpointPages.
// Log lines reach the callback at EndFrame and Flush.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/Prefs.h"
#include "engine/StoreCheckpointer.h"
#include "engine/StoreDb.h"
#include "engine/Threads.h"

namespace engine {

// The per-user data folder: $XDG_DATA_HOME/cellkeep, else ~/.local/share/cellkeep.
std::filesystem::path DefaultDataDir();

struct PrefsStoreStats {
  uint64_t commits = 0;        // transactions that landed
  uint64_t rowsWritten = 0;    // insert/delete statements inside landed transactions
  uint64_t failedCommits = 0;  // attempts the disk refused
  uint64_t checkpoints = 0;
  uint64_t backups = 0;
};

// Builds without threads (the browser's) get a store without threads unless they ask otherwise.
inline constexpr bool kStoreThreadsByDefault = kThreadsAvailable;

struct PrefsStoreOptions {
  // true: a writer thread and a checkpoint thread. false: no thread at all; EndFrame commits on
  // the caller's thread when 16 ms have passed on `now` (the browser, deterministic tests,
  // benches) and checkpoints there too. The 50 ms promise between frames needs the writer.
  bool backgroundWriter = kStoreThreadsByDefault;
  std::function<std::chrono::steady_clock::time_point()> now;  // default: steady_clock
  // Called once a commit has landed, on the thread that committed it (the writer's, with one),
  // never with a lock of the store held and never from the destructor. Keep it cheap.
  std::function<void()> onCommit;
};

class PrefsStore : public Prefs {
 public:
  using LogFn = std::function<void(const std::string&)>;
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kMinCommitInterval{16};
  // Writes nobody closed with EndFrame (the driver between frames) are sealed as a frame after this.
  static constexpr std::chrono::milliseconds kSealAfter{25};
  static constexpr std::chrono::milliseconds kRetryInterval{100};
  static constexpr int kCheckpointPages = 1000;       // of the write-ahead log, with the writer
  static constexpr int kInlineCheckpointPages = 100;  // without it: each checkpoint is short

  // The log callback is only ever called on the threads that call the store, never the writer's.
  explicit PrefsStore(std::filesystem::path dataDir, LogFn log = {}, PrefsStoreOptions options = {});
  ~PrefsStore() override;  // commits everything that is pending
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  int GetInt(const std::string& key, int def = 0) override;
  void SetInt(const std::string& key, int value) override;
  std::string GetString(const std::string& key, const std::string& def = "") override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  std::vector<std::pair<std::string, std::variant<int, std::string>>> All() override;
  void Bind(PrefSlot&, const std::string& key) override;
  void SetString(PrefSlot&, const std::string& value) override;
  bool Holds(const PrefSlot& s) const override {
    return Bound(s) && s.quietAt == overwritten_.load(std::memory_order_relaxed);
  }
  void BeginFrame() override;
  void EndFrame() override;
  void Flush() override;
  // Commits at once, as Flush; prefs.db.bak is refreshed when the store closes (the player need not
  // wait for the copy, the next opening of the folder does).
  void Commit() override;
  // Commits what is sealed and copies the write-ahead log into prefs.db, emptying the log; Flush
  // without the backup (a page going hidden). False when the disk refused.
  bool Checkpoint();

  const std::filesystem::path& file() const { return file_; }
  std::filesystem::path backupFile() const;
  PrefsStoreStats stats() const;
  uint64_t commitCount() const { return commits_.load(); }  // lock-free: poll it to see a commit landed
  bool writesFailing() const { return failing_.load(); }
  // Size limit of the file in pages: lets tests make the disk "full".
  void SetMaxPageCount(int pages);
  int PageCount();

 private:
  struct Entry {
    std::optional<PrefValue> value;  // what the game sees; nullopt: deleted
    // What the file holds once every pending batch has landed. Kept only while the entry is dirty:
    // a clean entry's base is its value (most records sit unchanged, and a second copy of each
    // would double the store's memory).
    std::optional<PrefValue> base;
    bool dirty = false;              // written since the last seal
    uint32_t slot = 0;               // the slot that wrote it last, while no one else has since; 0: none
    size_t pendingAt = 0;            // its slot in pending_, while pendingGen == gen_
    uint64_t pendingGen = 0;
  };
  using Entries = std::unordered_map<std::string, Entry>;

  template <class T> void Write(const std::string& key, const T& value);
  // The value written into an entry; slot: the writer's slot id, 0 for a write by key.
  template <class T> void WriteLocked(Entries::value_type& kv, const T& value, uint32_t slot);
  void MarkDirtyLocked(Entries::value_type& kv);
  void SealLocked();                           // open writes -> pending, as one frame
  bool CommitPending(bool force);              // takes dbMu_; false when the disk refused
  bool CommitPendingLocked(bool force, bool& landed);
  bool CheckpointNoted(bool truncate);  // holds dbMu_; a failure is logged once until one succeeds
  void BackupLocked();                  // holds dbMu_: log emptied into the file, then the copy
  void OpenDb(bool initial);                   // holds dbMu_
  void WriterLoop();
  void LogLocked(std::string line);
  void DeliverLog();
  Clock::time_point Now() const;

  std::filesystem::path dir_, file_;
  LogFn log_;
  PrefsStoreOptions options_;

  // mu_: the entries and the hand-over; dbMu_: the connection. Order: dbMu_ before mu_.
  mutable std::mutex mu_;
  Entries mem_;  // entries are never erased: slots point at them
  uint32_t lastSlot_ = 0;
  // Grows whenever a value written through a slot is changed by someone else (another slot, a
  // write or delete by key), so every slot's Holds turns false: rare, and it spares each slot's
  // check a look at its entry. Written on the game's threads under mu_ only.
  std::atomic<uint64_t> overwritten_{0};
  std::vector<Entries::value_type*> dirty_;  // element pointers survive rehashing
  Clock::time_point dirtySince_{};
  StoreBatch pending_;                        // sealed frames not yet committed, merged
  uint64_t gen_ = 1;                          // bumped whenever pending_ is taken
  std::vector<std::string> logQueue_;
  bool stop_ = false, dbOpen_ = false, writerRunning_ = false, inFrame_ = false;
  Clock::time_point lastAttempt_{};
  Clock::time_point writerWakeAt_ = Clock::time_point::min();  // min: the writer is busy or absent
  std::condition_variable cv_;

  std::mutex dbMu_;
  StoreDb db_;
  std::atomic<bool> failing_{false};
  std::atomic<bool> closing_{false};
  bool checkpointFailing_ = false;  // under dbMu_  // the destructor runs: no more onCommit calls
  std::atomic<uint64_t> commits_{0}, rows_{0}, failed_{0}, checkpoints_{0}, backups_{0};
  uint64_t backupAtCommits_ = ~uint64_t(0);  // under dbMu_: commits_ when the last backup was made
  bool backupAtClose_ = false;               // under dbMu_: Commit left the backup to the close
  std::unique_ptr<StoreCheckpointer> checkpointer_;  // with the writer thread only

  std::thread writer_;
};

}  // namespace engine
