#include "engine/PrefsStore.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace engine {
namespace fs = std::filesystem;

fs::path DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "cellkeep";
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/cellkeep";
  return fs::path("cellkeep-data");
}

namespace {

std::string UtcStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

// Moves the file and its -wal/-shm companions to <file>.damaged-<time>; never deletes anything.
fs::path SetAside(const fs::path& file, std::string& error) {
  fs::path target = WithSuffix(file, ".damaged-" + UtcStamp());
  for (int n = 2; fs::exists(target); ++n)
    target = WithSuffix(file, ".damaged-" + UtcStamp() + "-" + std::to_string(n));
  std::error_code ec;
  if (fs::exists(file, ec)) fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (const char* side : {"-wal", "-shm"}) {
    std::error_code sideEc;
    if (fs::exists(WithSuffix(file, side), sideEc))
      fs::rename(WithSuffix(file, side), WithSuffix(target, side), sideEc);
  }
  return target;
}

bool SameValue(const std::map<std::string, PrefValue>::const_iterator& a,
               const std::map<std::string, PrefValue>& am,
               const std::map<std::string, PrefValue>::const_iterator& b,
               const std::map<std::string, PrefValue>& bm) {
  if (a == am.end() || b == bm.end()) return a == am.end() && b == bm.end();
  return a->second == b->second;
}

}  // namespace

PrefsStore::PrefsStore(fs::path dataDir, LogFn log, PrefsStoreOptions options)
    : dir_(std::move(dataDir)), file_(dir_ / "prefs.db"), log_(std::move(log)),
      options_(std::move(options)) {
  if (options_.backgroundWriter) options_.now = nullptr;  // the writer waits on real time
  std::error_code ec;
  fs::create_directories(dir_, ec);
  {
    std::lock_guard g(dbMu_);
    OpenDb(true);
  }
  DeliverLog();
  if (options_.backgroundWriter) writer_ = std::thread([this] { WriterLoop(); });
}

PrefsStore::~PrefsStore() {
  {
    std::lock_guard lk(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  if (writer_.joinable()) writer_.join();
  {
    std::lock_guard lk(mu_);
    SealLocked();
  }
  CommitPending(true);
  std::lock_guard g(dbMu_);
  if (!failing_) db_.Checkpoint(true);
  db_.Close();
  // The owner's log may already be gone: whatever is left goes to stderr.
  for (const auto& line : logQueue_) std::fprintf(stderr, "%s\n", line.c_str());
}

PrefsStore::Clock::time_point PrefsStore::Now() const {
  return options_.now ? options_.now() : Clock::now();
}

fs::path PrefsStore::backupFile() const { return WithSuffix(file_, ".bak"); }

void PrefsStore::LogLocked(std::string line) { logQueue_.push_back(std::move(line)); }

void PrefsStore::DeliverLog() {
  std::vector<std::string> lines;
  {
    std::lock_guard lk(mu_);
    lines.swap(logQueue_);
  }
  for (const auto& line : lines) {
    if (log_) log_(line);
  }
}

void PrefsStore::OpenDb(bool initial) {
  using R = StoreDb::OpenResult;
  std::map<std::string, PrefValue> rows;
  bool hadTable = false;
  std::string err;
  std::vector<std::string> lines;
  const fs::path bak = backupFile();
  const bool existed = fs::exists(file_);
  std::error_code sizeEc;
  const fs::path wal = WithSuffix(file_, "-wal");
  const bool emptied = existed && fs::file_size(file_, sizeEc) == 0 &&
                       !(fs::exists(wal) && fs::file_size(wal, sizeEc) > 0) && fs::exists(bak);
  // An emptied file is judged before SQLite opens it, which would write a fresh header into it.
  R result = emptied ? R::Damaged : db_.Open(file_, rows, hadTable, err);
  if (emptied) err = "it is empty";
  bool damaged = result == R::Damaged;
  if (result == R::Ok && !hadTable && fs::exists(bak)) {
    // A backup is only ever made of a store with its table: this file lost its contents.
    db_.Close();
    damaged = true;
    err = existed ? "it holds no preferences" : "it is missing";
  }
  if (damaged) {
    std::string moveErr;
    fs::path aside = existed ? SetAside(file_, moveErr) : fs::path();
    if (existed && aside.empty()) {
      lines.push_back("store: " + file_.string() + " is damaged (" + err + ") and cannot be set aside (" +
                      moveErr + "); the game keeps running from memory");
      result = R::Unavailable;
    } else {
      lines.push_back("store: " + file_.string() + " is damaged (" + err + ")" +
                      (existed ? "; set aside as " + aside.string() : std::string()));
      bool restored = false;
      if (fs::exists(bak)) {
        std::error_code ec;
        fs::path tmp = WithSuffix(file_, ".restore-tmp");
        fs::copy_file(bak, tmp, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(tmp, file_, ec);
        err = ec ? ec.message() : std::string();
        if (!ec) {
          result = db_.Open(file_, rows, hadTable, err);
          restored = result == R::Ok && hadTable;
        }
        if (restored) {
          lines.push_back("store: restored from the backup " + bak.string());
        } else {
          db_.Close();
          std::string ignored;
          if (fs::exists(file_)) SetAside(file_, ignored);
          lines.push_back("store: the backup " + bak.string() + " is unusable too (" + err + ")");
        }
      }
      if (!restored) {
        rows.clear();
        err.clear();
        result = db_.Open(file_, rows, hadTable, err);
        lines.push_back("store: starting with an empty store");
      }
    }
  }
  const bool read = result == R::Ok;
  if (read && !db_.Prepare(!hadTable, err)) {
    db_.Close();
    lines.push_back("store: cannot write to " + file_.string() + " (" + err +
                    "); the game keeps running from memory and retries");
  } else if (!read && result == R::Unavailable && !damaged) {
    lines.push_back("store: cannot open " + file_.string() + " (" + err +
                    "); the game keeps running from memory and retries");
  }

  std::lock_guard lk(mu_);
  for (auto& l : lines) LogLocked(std::move(l));
  dbOpen_ = db_.isOpen();
  if (!dbOpen_) failing_ = true;
  if (!read) return;
  if (initial) {
    mem_ = rows;
    base_ = std::move(rows);
    return;
  }
  // Read late: what the file holds under keys this run never touched becomes visible.
  for (auto& [key, value] : rows) {
    if (!mem_.count(key) && !base_.count(key) && !dirty_.count(key) && !pending_.count(key)) {
      mem_[key] = value;
      base_[key] = value;
    }
  }
}

int PrefsStore::GetInt(const std::string& key, int def) {
  std::lock_guard lk(mu_);
  auto it = mem_.find(key);
  if (it == mem_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) {
  std::lock_guard lk(mu_);
  auto it = mem_.find(key);
  if (it == mem_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

bool PrefsStore::HasKey(const std::string& key) {
  std::lock_guard lk(mu_);
  return mem_.count(key) != 0;
}

std::vector<std::pair<std::string, std::variant<int, std::string>>> PrefsStore::All() {
  std::lock_guard lk(mu_);
  return {mem_.begin(), mem_.end()};
}

void PrefsStore::SetInt(const std::string& key, int value) { Write(key, PrefValue(value)); }
void PrefsStore::SetString(const std::string& key, const std::string& value) {
  Write(key, PrefValue(value));
}
void PrefsStore::DeleteKey(const std::string& key) { Write(key, std::nullopt); }

void PrefsStore::Write(const std::string& key, std::optional<PrefValue> value) {
  bool wake = false;
  {
    std::lock_guard lk(mu_);
    auto it = mem_.find(key);
    // A key outside dirty_ holds what the file will hold, so an equal write changes nothing.
    if (value ? (it != mem_.end() && it->second == *value) : it == mem_.end()) return;
    if (value) {
      if (it != mem_.end()) it->second = std::move(*value);
      else mem_.emplace(key, std::move(*value));
    } else {
      mem_.erase(it);
    }
    if (dirty_.empty()) {
      dirtySince_ = Now();
      wake = dirtySince_ + kSealAfter < writerWakeAt_;
    }
    dirty_.insert(key);
  }
  if (wake) cv_.notify_one();
}

void PrefsStore::SealLocked() {
  for (const auto& key : dirty_) {
    auto m = mem_.find(key);
    auto b = base_.find(key);
    if (SameValue(m, mem_, b, base_)) continue;  // back to what the file holds: no write
    if (m == mem_.end()) {
      pending_[key] = std::nullopt;
      base_.erase(b);
    } else {
      pending_[key] = m->second;
      base_[key] = m->second;
    }
  }
  dirty_.clear();
}

void PrefsStore::EndFrame() {
  bool wake = false;
  bool logs = false;
  {
    std::lock_guard lk(mu_);
    if (!dirty_.empty()) {
      bool wasEmpty = pending_.empty();
      SealLocked();
      wake = wasEmpty && !pending_.empty() &&
             lastAttempt_ + (failing_ ? kRetryInterval : kMinCommitInterval) < writerWakeAt_;
    }
    logs = !logQueue_.empty();
  }
  if (!options_.backgroundWriter) {
    CommitPending(false);
    logs = true;
  } else if (wake) {
    cv_.notify_one();
  }
  if (logs) DeliverLog();
}

void PrefsStore::Flush() {
  {
    std::lock_guard lk(mu_);
    SealLocked();
  }
  bool landed = CommitPending(true);
  if (landed) {
    std::lock_guard g(dbMu_);
    if (db_.Checkpoint(true)) ++checkpoints_;
    // A fresh copy under a temporary name, then renamed: prefs.db.bak is always whole.
    fs::path tmp = WithSuffix(backupFile(), ".tmp");
    std::string err;
    std::error_code ec;
    if (db_.Backup(tmp, err)) fs::rename(tmp, backupFile(), ec);
    else ec = std::make_error_code(std::errc::io_error);
    std::lock_guard lk(mu_);
    walDirty_ = false;
    if (ec) LogLocked("store: backup to " + backupFile().string() + " failed (" +
                      (err.empty() ? ec.message() : err) + ")");
    else ++backups_;
  }
  DeliverLog();
}

bool PrefsStore::CommitPending(bool force) {
  std::lock_guard g(dbMu_);
  StoreBatch batch;
  {
    std::lock_guard lk(mu_);
    auto now = Now();
    if (!force && now - lastAttempt_ < (failing_ ? kRetryInterval : kMinCommitInterval)) return !failing_;
    if (pending_.empty() && dbOpen_) return true;
    lastAttempt_ = now;
  }
  if (!db_.isOpen()) {
    OpenDb(false);
    if (!db_.isOpen()) return false;
  }
  {
    std::lock_guard lk(mu_);
    batch.swap(pending_);
  }
  if (batch.empty()) return true;
  uint64_t rows = 0;
  std::string err;
  bool ok = db_.Commit(batch, rows, err);
  std::lock_guard lk(mu_);
  if (ok) {
    ++commits_;
    rows_ += rows;
    walDirty_ = true;
    if (failing_.exchange(false)) LogLocked("store: writes reach " + file_.string() + " again");
  } else {
    ++failed_;
    // Newer frames go over the refused ones; all stay pending, in order.
    for (auto& [key, value] : pending_) batch[key] = std::move(value);
    pending_.swap(batch);
    if (!failing_.exchange(true))
      LogLocked("store: the disk refuses writes to " + file_.string() + " (" + err +
                "); the game keeps running from memory and retries");
  }
  return ok;
}

void PrefsStore::WriterLoop() {
  std::unique_lock lk(mu_);
  while (!stop_) {
    auto now = Clock::now();
    if (!dirty_.empty() && now - dirtySince_ >= kSealAfter) SealLocked();
    auto commitAt = lastAttempt_ + (failing_ ? kRetryInterval : kMinCommitInterval);
    bool commitWanted = !pending_.empty() || !dbOpen_;
    auto checkpointAt = lastCheckpoint_ + kCheckpointInterval;
    bool commitDue = commitWanted && now >= commitAt;
    bool checkpointDue = walDirty_ && now >= checkpointAt;
    if (commitDue || checkpointDue) {
      lk.unlock();
      if (commitDue) CommitPending(false);
      if (checkpointDue) {
        std::lock_guard g(dbMu_);
        if (db_.Checkpoint(false)) ++checkpoints_;
      }
      lk.lock();
      if (checkpointDue) {
        walDirty_ = false;
        lastCheckpoint_ = now;
      }
      continue;
    }
    auto wakeAt = Clock::time_point::max();
    if (commitWanted) wakeAt = std::min(wakeAt, commitAt);
    if (!dirty_.empty()) wakeAt = std::min(wakeAt, dirtySince_ + kSealAfter);
    if (walDirty_) wakeAt = std::min(wakeAt, checkpointAt);
    writerWakeAt_ = wakeAt;
    if (wakeAt == Clock::time_point::max()) cv_.wait(lk);
    else cv_.wait_until(lk, wakeAt);
    writerWakeAt_ = Clock::time_point::min();
  }
}

PrefsStoreStats PrefsStore::stats() const {
  return {commits_.load(), rows_.load(), failed_.load(), checkpoints_.load(), backups_.load()};
}

void PrefsStore::SetMaxPageCount(int pages) {
  std::lock_guard g(dbMu_);
  db_.SetMaxPageCount(pages);
}

int PrefsStore::PageCount() {
  std::lock_guard g(dbMu_);
  return db_.PageCount();
}

}  // namespace engine
