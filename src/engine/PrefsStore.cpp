#include "engine/PrefsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

bool SyncFile(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDWR);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// A copy of a file that no one writes meanwhile, on the disk before it returns (the kernel copies,
// one sync): the backup of a store whose log has just been emptied into its file.
bool CopySynced(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  if (!SyncFile(to)) {
    error = "cannot sync " + to.string();
    return false;
  }
  return true;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// Moves the file and its -wal/-shm companions to <file>.damaged-<time>; never deletes anything.
fs::path SetAside(const fs::path& file, std::string& error) {
  fs::path target = WithSuffix(file, ".damaged-" + UtcStamp());
  for (int n = 2; Exists(target); ++n)
    target = WithSuffix(file, ".damaged-" + UtcStamp() + "-" + std::to_string(n));
  std::error_code ec;
  if (Exists(file)) fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (const char* side : {"-wal", "-shm"}) {
    std::error_code sideEc;
    if (Exists(WithSuffix(file, side)))
      fs::rename(WithSuffix(file, side), WithSuffix(target, side), sideEc);
  }
  return target;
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
  if (options_.backgroundWriter) {
    checkpointer_ = std::make_unique<StoreCheckpointer>(file_);
    writer_ = std::thread([this] { WriterLoop(); });
    // A new thread may wait long for its first slice on a busy device; pay that here, at start,
    // rather than with the first frames' commits.
    std::unique_lock lk(mu_);
    cv_.wait(lk, [this] { return writerRunning_; });
  }
}

PrefsStore::~PrefsStore() {
  closing_ = true;
  {
    std::lock_guard lk(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  if (writer_.joinable()) writer_.join();
  checkpointer_.reset();
  {
    std::lock_guard lk(mu_);
    SealLocked();
  }
  CommitPending(true);
  std::lock_guard g(dbMu_);
  if (!failing_) {
    if (backupAtClose_) BackupLocked();
    else db_.Checkpoint(true);
  }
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
  const bool existed = Exists(file_);
  std::error_code sizeEc;
  const fs::path wal = WithSuffix(file_, "-wal");
  const bool emptied = existed && fs::file_size(file_, sizeEc) == 0 &&
                       !(Exists(wal) && fs::file_size(wal, sizeEc) > 0) && Exists(bak);
  // An emptied file is judged before SQLite opens it, which would write a fresh header into it.
  std::vector<std::string> notes;
  R result = emptied ? R::Damaged : db_.Open(file_, rows, hadTable, err, notes);
  if (emptied) err = "it is empty";
  bool damaged = result == R::Damaged;
  if (result == R::Ok && !hadTable && existed && Exists(bak)) {
    // A backup is only ever made of a store with its table: this file lost its contents.
    // (A missing file is a fresh start, as when the player's data was cleared.)
    db_.Close();
    damaged = true;
    err = "it holds no preferences";
  }
  if (damaged) {
    std::string moveErr;
    fs::path aside = SetAside(file_, moveErr);
    if (aside.empty()) {
      lines.push_back("store: " + file_.string() + " is damaged (" + err + ") and cannot be set aside (" +
                      moveErr + "); the game keeps running from memory");
      result = R::Unavailable;
    } else {
      lines.push_back("store: " + file_.string() + " is damaged (" + err + "); set aside as " +
                      aside.string());
      bool restored = false;
      if (Exists(bak)) {
        std::error_code ec;
        fs::path tmp = WithSuffix(file_, ".restore-tmp");
        fs::copy_file(bak, tmp, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(tmp, file_, ec);
        err = ec ? ec.message() : std::string();
        if (!ec) {
          result = db_.Open(file_, rows, hadTable, err, notes);
          restored = result == R::Ok && hadTable;
        }
        if (restored) {
          lines.push_back("store: restored from the backup " + bak.string());
        } else {
          db_.Close();
          std::string ignored;
          if (Exists(file_)) SetAside(file_, ignored);
          lines.push_back("store: the backup " + bak.string() + " is unusable too (" + err + ")");
        }
      }
      if (!restored) {
        rows.clear();
        err.clear();
        result = db_.Open(file_, rows, hadTable, err, notes);
        lines.push_back("store: starting with an empty store");
      }
    }
  }
  const bool read = result == R::Ok;
  if (read) lines.insert(lines.end(), notes.begin(), notes.end());
  if (read && !db_.Prepare(!hadTable, err)) {
    db_.Close();
    lines.push_back("store: cannot write to " + file_.string() + " (" + err +
                    "); the game keeps running from memory and retries");
  } else if (!read && result == R::Unavailable && !damaged) {
    lines.push_back("store: cannot open " + file_.string() + " (" + err +
                    "); the game keeps running from memory and retries");
  }

  if (!initial) {
    // Retries stay quiet: the first failure was reported; success is, once.
    if (!db_.isOpen() && !damaged) lines.clear();
    if (db_.isOpen() && failing_.exchange(false)) lines.push_back("store: " + file_.string() + " is open again");
  }
  std::lock_guard lk(mu_);
  for (auto& l : lines) LogLocked(std::move(l));
  dbOpen_ = db_.isOpen();
  if (!dbOpen_) failing_ = true;
  if (!read) return;
  for (auto& [key, value] : rows) {
    // Read late: only keys this run never touched take what the file holds.
    auto [it, fresh] = mem_.try_emplace(key);
    if (fresh || initial) {
      it->second.value = std::move(value);
      it->second.base.reset();
    }
  }
}

int PrefsStore::GetInt(const std::string& key, int def) {
  std::lock_guard lk(mu_);
  auto it = mem_.find(key);
  if (it == mem_.end() || !it->second.value) return def;
  const int* v = std::get_if<int>(&*it->second.value);
  return v ? *v : def;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) {
  std::lock_guard lk(mu_);
  auto it = mem_.find(key);
  if (it == mem_.end() || !it->second.value) return def;
  const std::string* v = std::get_if<std::string>(&*it->second.value);
  return v ? *v : def;
}

bool PrefsStore::HasKey(const std::string& key) {
  std::lock_guard lk(mu_);
  auto it = mem_.find(key);
  return it != mem_.end() && it->second.value;
}

std::vector<std::pair<std::string, std::variant<int, std::string>>> PrefsStore::All() {
  std::vector<std::pair<std::string, std::variant<int, std::string>>> all;
  {
    std::lock_guard lk(mu_);
    for (const auto& [key, e] : mem_)
      if (e.value) all.emplace_back(key, *e.value);
  }
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return all;
}

void PrefsStore::SetInt(const std::string& key, int value) { Write(key, value); }
void PrefsStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

template <class T>
void PrefsStore::Write(const std::string& key, const T& value) {
  std::lock_guard lk(mu_);
  WriteLocked(*mem_.try_emplace(key).first, value, 0);
}

void PrefsStore::Bind(PrefSlot& s, const std::string& key) {
  std::lock_guard lk(mu_);
  if (++lastSlot_ == 0) ++lastSlot_;
  // quietAt can never be reached: Holds is false until the first write through the slot.
  s = {&*mem_.try_emplace(key).first, ~uint64_t(0), serial(), lastSlot_};
}

void PrefsStore::SetString(PrefSlot& s, const std::string& value) {
  std::lock_guard lk(mu_);
  WriteLocked(*static_cast<Entries::value_type*>(s.at), value, s.id);
  s.quietAt = overwritten_.load(std::memory_order_relaxed);
}

template <class T>
void PrefsStore::WriteLocked(Entries::value_type& kv, const T& value, uint32_t slot) {
  Entry& e = kv.second;
  auto& v = e.value;
  const bool same = v && std::holds_alternative<T>(*v) && std::get<T>(*v) == value;
  // A slot takes the entry over even when the value stays: its own later writes must then tell
  // the slot before it (which may have seen this value as its own) that it no longer holds it.
  if (e.slot != slot && (slot != 0 || !same)) {
    if (e.slot != 0) overwritten_.fetch_add(1, std::memory_order_relaxed);
    e.slot = slot;
  }
  if (same) return;  // unchanged: no write at all
  if (!e.dirty) e.base = v;
  if (v && std::holds_alternative<T>(*v)) std::get<T>(*v) = value;  // in place, keeps the string's buffer
  else v.emplace(std::in_place_type<T>, value);
  MarkDirtyLocked(kv);
}

void PrefsStore::DeleteKey(const std::string& key) {
  std::lock_guard lk(mu_);
  auto it = mem_.find(key);
  if (it == mem_.end() || !it->second.value) return;
  if (it->second.slot != 0) {
    overwritten_.fetch_add(1, std::memory_order_relaxed);
    it->second.slot = 0;
  }
  if (!it->second.dirty) it->second.base = it->second.value;
  it->second.value.reset();
  MarkDirtyLocked(*it);
}

void PrefsStore::MarkDirtyLocked(Entries::value_type& kv) {
  if (kv.second.dirty) return;
  kv.second.dirty = true;
  if (dirty_.empty()) {
    dirtySince_ = Now();
    if (!inFrame_ && dirtySince_ + kSealAfter < writerWakeAt_) cv_.notify_one();
  }
  dirty_.push_back(&kv);
}

void PrefsStore::SealLocked() {
  for (auto* kv : dirty_) {
    Entry& e = kv->second;
    e.dirty = false;
    if (e.value == e.base) {  // back to what the file holds: no write
      e.base.reset();
      continue;
    }
    if (e.pendingGen == gen_) {
      pending_[e.pendingAt].second = e.value;  // a later frame's value wins
    } else {
      e.pendingGen = gen_;
      e.pendingAt = pending_.size();
      pending_.emplace_back(kv->first, e.value);
    }
    e.base.reset();  // clean again: the value is what the file will hold
  }
  dirty_.clear();
}

void PrefsStore::BeginFrame() {
  std::lock_guard lk(mu_);
  inFrame_ = true;
}

void PrefsStore::EndFrame() {
  bool wake = false;
  bool logs = false;
  {
    std::lock_guard lk(mu_);
    inFrame_ = false;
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
    BackupLocked();
  }
  DeliverLog();
}

void PrefsStore::Commit() {
  {
    std::lock_guard lk(mu_);
    SealLocked();
  }
  if (CommitPending(true)) {
    std::lock_guard g(dbMu_);
    backupAtClose_ = true;
  }
  DeliverLog();
}

void PrefsStore::BackupLocked() {
  // With the log emptied into it, prefs.db alone is the store: the backup is a copy of the file.
  const bool whole = CheckpointNoted(true);
  const uint64_t landedCommits = commits_.load();
  // Nothing landed since the last backup: the one there is this very store.
  if (landedCommits == backupAtCommits_ && Exists(backupFile())) return;
  // A fresh copy under a temporary name, synced, then renamed: prefs.db.bak is always whole.
  fs::path tmp = WithSuffix(backupFile(), ".tmp");
  std::string err;
  std::error_code ec;
  if (whole ? CopySynced(file_, tmp, err) : db_.Backup(tmp, err)) fs::rename(tmp, backupFile(), ec);
  else ec = std::make_error_code(std::errc::io_error);
  std::lock_guard lk(mu_);
  if (ec) {
    LogLocked("store: backup to " + backupFile().string() + " failed (" + (err.empty() ? ec.message() : err) + ")");
  } else {
    ++backups_;
    backupAtCommits_ = landedCommits;
  }
}

bool PrefsStore::CheckpointNoted(bool truncate) {
  if (db_.Checkpoint(truncate)) {
    ++checkpoints_;
    checkpointFailing_ = false;
    return true;
  }
  // Nothing is lost: the commits stay in the write-ahead log and the next checkpoint tries again.
  if (!checkpointFailing_) {
    checkpointFailing_ = true;
    std::lock_guard lk(mu_);
    LogLocked("store: a checkpoint of " + file_.string() + " failed (" + db_.LastError() +
              "); the commits stay in its log");
  }
  return false;
}

bool PrefsStore::Checkpoint() {
  {
    std::lock_guard lk(mu_);
    SealLocked();
  }
  bool ok = CommitPending(true);
  if (ok) {
    std::lock_guard g(dbMu_);
    ok = CheckpointNoted(true);
  }
  DeliverLog();
  return ok;
}

bool PrefsStore::CommitPending(bool force) {
  bool landed = false, ok;
  {
    std::lock_guard g(dbMu_);
    ok = CommitPendingLocked(force, landed);
  }
  if (landed && options_.onCommit && !closing_) options_.onCommit();
  return ok;
}

bool PrefsStore::CommitPendingLocked(bool force, bool& landed) {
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
    ++gen_;
  }
  if (batch.empty()) return true;
  uint64_t rows = 0;
  std::string err;
  bool ok = db_.Commit(batch, rows, err);
  landed = ok;
  if (ok) {
    // Checkpoint by log size: each one lets the next commit restart the log, so the log stays
    // small and a reopen after a kill has little to read. Without threads it is short and here.
    if (checkpointer_) {
      if (db_.walPages() >= kCheckpointPages) checkpointer_->Request();
    } else if (db_.walPages() >= kInlineCheckpointPages) {
      CheckpointNoted(false);
    }
  }
  std::lock_guard lk(mu_);
  if (ok) {
    ++commits_;
    rows_ += rows;
    if (failing_.exchange(false)) LogLocked("store: writes reach " + file_.string() + " again");
  } else {
    ++failed_;
    // The refused frames stay pending, newer frames over them, in order.
    std::unordered_map<std::string, size_t> slot;
    for (size_t i = 0; i < batch.size(); ++i) slot[batch[i].first] = i;
    for (auto& [key, value] : pending_) {
      auto [at, fresh] = slot.try_emplace(key, batch.size());
      if (fresh) batch.emplace_back(key, std::move(value));
      else batch[at->second].second = std::move(value);
    }
    pending_.swap(batch);
    ++gen_;
    for (size_t i = 0; i < pending_.size(); ++i) {
      auto it = mem_.find(pending_[i].first);
      if (it != mem_.end()) {
        it->second.pendingGen = gen_;
        it->second.pendingAt = i;
      }
    }
    if (!failing_.exchange(true))
      LogLocked("store: the disk refuses writes to " + file_.string() + " (" + err +
                "); the game keeps running from memory and retries");
  }
  return ok;
}

void PrefsStore::WriterLoop() {
  std::unique_lock lk(mu_);
  writerRunning_ = true;
  cv_.notify_all();
  while (!stop_) {
    auto now = Clock::now();
    // A frame in progress is never split; writes between frames become a frame of their own.
    const bool sealable = !inFrame_ && !dirty_.empty();
    if (sealable && now - dirtySince_ >= kSealAfter) SealLocked();
    auto commitAt = lastAttempt_ + (failing_ ? kRetryInterval : kMinCommitInterval);
    bool commitWanted = !pending_.empty() || !dbOpen_;
    if (commitWanted && now >= commitAt) {
      lk.unlock();
      CommitPending(false);
      lk.lock();
      continue;
    }
    auto wakeAt = Clock::time_point::max();
    if (commitWanted) wakeAt = std::min(wakeAt, commitAt);
    if (sealable && !dirty_.empty()) wakeAt = std::min(wakeAt, dirtySince_ + kSealAfter);
    writerWakeAt_ = wakeAt;
    if (wakeAt == Clock::time_point::max()) cv_.wait(lk);
    else cv_.wait_until(lk, wakeAt);
    writerWakeAt_ = Clock::time_point::min();
  }
}

PrefsStoreStats PrefsStore::stats() const {
  return {commits_.load(), rows_.load(), failed_.load(),
          checkpoints_.load() + (checkpointer_ ? checkpointer_->done() : 0), backups_.load()};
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
