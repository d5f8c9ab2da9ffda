/*
 * Keeps preferences as rows of one SQLite table and moves them between the database and memory.
 * Open checks the file step by step (it opens, it is undamaged, it has the right table and
 * columns) before reading rows, and sorts failures into damaged and unavailable. Prepare must
 * follow a successful Open, since Commit refuses to run without the insert statement made there.
 * Commit then writes a whole batch or none of it.
 */
#include "engine/StoreDb.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

StoreDb::~StoreDb() { Close(); }

// Statements go before the connection, which would otherwise linger until they were finalized.
// Finalizing null does nothing, so Close may run repeatedly.
void StoreDb::Close() {
  sqlite3_finalize(put_);
  sqlite3_finalize(del_);
  put_ = del_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string StoreDb::Error() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

bool StoreDb::Exec(const char* sql, std::string& error) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return false;
  }
  return true;
}

StoreDb::OpenResult StoreDb::Open(const std::filesystem::path& file,
                                  std::map<std::string, PrefValue>& rows, bool& hadTable,
                                  std::string& error, std::vector<std::string>& notes) {
  Close();
  rows.clear();
  notes.clear();
  hadTable = false;
  // The message is taken before Close, because afterwards Error can only say "no database". A more
  // exact message already in `error` is kept.
  auto fail = [&](int rc) {
    if (error.empty()) error = Error();
    Close();
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
  };
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  // A lock held by another connection is waited for up to 200 ms before a statement gives up as
  // busy.
  sqlite3_busy_timeout(db_, 200);

  // Commits go to the log file; checkpoints only when the store asks (by log size, pause).
  // NORMAL sync keeps every commit through a killed process; only a power cut can cost the last ones.
  std::string e;
  if (!Exec("PRAGMA journal_mode=WAL", e)) return fail(sqlite3_errcode(db_));
  Exec("PRAGMA synchronous=NORMAL", e);
  // The hook that measures the log replaces SQLite's own automatic checkpoint. It goes in after
  // every pragma: setting wal_autocheckpoint removes whatever hook was there.
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int pages) {
        // Runs after each commit to the log. Any result but SQLITE_OK would make the commit report
        // an error although its rows are already written.
        static_cast<StoreDb*>(self)->walPages_ = pages;
        return SQLITE_OK;
      },
      this);

  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  bool ok = true;
  // A sound file gives the single row "ok"; otherwise each row describes a problem, and the first
  // one becomes the error text.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!text || std::string(text) != "ok") {
      ok = false;
      if (error.empty() && text) error = text;
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(rc);
  if (!ok) {
    Close();
    return OpenResult::Damaged;
  }

  // A new, empty file counts no tables and still ends as Ok with hadTable false, which tells the
  // caller that the table has yet to be created.
  int tables = 0;
  rc = sqlite3_prepare_v2(db_,
                          "SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                          -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    ++tables;
    auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (name && std::string(name) == "prefs") hadTable = true;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(rc);
  // Another program's database, or a prefs table of another shape, is no store of ours: writing
  // into it would fail on every frame, or mix our rows into someone else's.
  if (!hadTable && tables > 0) {
    Close();
    error = "it holds other tables and no preferences";
    return OpenResult::Damaged;
  }
  if (hadTable && !TableHasOurShape()) {
    Close();
    error = "its prefs table has another shape";
    return OpenResult::Damaged;
  }

  if (hadTable) {
    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    int odd = 0;
    auto note = [&](std::string line) {
      // Counting goes on past the limit, so the closing line can say how many were left out.
      if (++odd <= kMaxNotes) notes.push_back(std::move(line));
    };
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)),
                      sqlite3_column_bytes(st, 0));
      switch (sqlite3_column_type(st, 1)) {
        case SQLITE_INTEGER: {
          // The game's integers are 32 bits; a wider one (written by hand or another build) is
          // held at the nearest end rather than cut.
          const sqlite3_int64 wide = sqlite3_column_int64(st, 1);
          // For example, 3000000000 becomes 2147483647; the two then differ, which triggers the
          // note below.
          const int value = static_cast<int>(
              std::clamp<sqlite3_int64>(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
          if (value != wide)
            note("store: " + key + " holds " + std::to_string(wide) + ", beyond 32 bits; read as " +
                 std::to_string(value));
          rows[key] = value;
          break;
        }
        case SQLITE_TEXT:
          rows[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                  sqlite3_column_bytes(st, 1));
          break;
        default: {  // only ints and strings are ever written
          const int type = sqlite3_column_type(st, 1);
          note("store: " + key + " holds a value of another kind (" +
               (type == SQLITE_FLOAT ? "real" : type == SQLITE_BLOB ? "blob" : "null") +
               "); read as missing");
          break;
        }
      }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc);
    if (odd > kMaxNotes)
      notes.push_back("store: and " + std::to_string(odd - kMaxNotes) + " more such values");
  }
  return OpenResult::Ok;
}

// `pk` is a column's 1-based place in the primary key, or 0 outside it. With a key over both
// columns, `value` would have pk 2 and count as other, so the table is refused.
bool StoreDb::TableHasOurShape() {
  // key TEXT PRIMARY KEY (the only key column) and value, nothing else.
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &st, nullptr) != SQLITE_OK)
    return false;
  bool key = false, value = false, other = false;
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::string name = n ? n : "";
    const int pk = sqlite3_column_int(st, 1);
    if (name == "key" && pk == 1) key = true;
    else if (name == "value" && pk == 0) value = true;
    else other = true;
  }
  sqlite3_finalize(st);
  return key && value && !other;
}

// The statements compile against the prefs table, so it has to exist by then: createTable is
// needed when Open reported hadTable false.
bool StoreDb::Prepare(bool createTable, std::string& error) {
  // The value column has no type, so each value keeps its kind (INTEGER or TEXT).
  if (createTable &&
      !Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", error))
    return false;
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &put_,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del_, nullptr) != SQLITE_OK) {
    error = Error();
    return false;
  }
  // Starting a fresh log syncs the disk once: do it now, at open, not with the first frame.
  std::string ignored;
  Exec("PRAGMA user_version=1", ignored);
  return true;
}

// An entry with a value is inserted or replaced; one without is deleted, and deleting an absent
// key also succeeds. `rows` grows only after COMMIT, so a failed batch adds nothing to it.
bool StoreDb::Commit(const StoreBatch& batch, uint64_t& rows, std::string& error) {
  if (!db_ || !put_) {
    error = "no database";
    return false;
  }
  // IMMEDIATE takes the write lock at once, so a competing writer is met here and not halfway
  // through the batch.
  if (!Exec("BEGIN IMMEDIATE", error)) return false;
  uint64_t done = 0;
  for (const auto& [key, value] : batch) {
    sqlite3_stmt* st = value ? put_ : del_;
    // SQLITE_STATIC makes no copy: the batch's strings must stay put until the bindings are
    // cleared after the step.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
      if (const int* i = std::get_if<int>(&*value)) {
        sqlite3_bind_int64(st, 2, *i);
      } else {
        const auto& s = std::get<std::string>(*value);
        sqlite3_bind_text(st, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      std::string ignored;
      // Some errors, such as a full disk, can make SQLite roll back by itself. Autocommit is then
      // on again and there is no transaction left to end.
      if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK", ignored);
      return false;
    }
    ++done;
  }
  if (!Exec("COMMIT", error)) {
    std::string ignored;
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK", ignored);
    return false;
  }
  rows += done;
  return true;
}

// Truncate waits for readers and writers within the busy timeout and cuts the log to zero length;
// passive copies what it can without waiting.
bool StoreDb::Checkpoint(bool truncate) {
  if (!db_) return false;
  int mode = truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE;
  return sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr) == SQLITE_OK;
}

bool StoreDb::Backup(const std::filesystem::path& to, std::string& error) {
  if (!db_) {
    error = "no database";
    return false;
  }
  std::error_code ec;
  std::filesystem::remove(to, ec);
  sqlite3* dest = nullptr;
  int rc = sqlite3_open_v2(to.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", db_, "main");
    if (b) {
      // -1 copies all remaining pages in one call, so success is SQLITE_DONE, turned into
      // SQLITE_OK below. Finishing leaves a step's error on `dest`, where the message is read
      // before closing.
      rc = sqlite3_backup_step(b, -1);
      sqlite3_backup_finish(b);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    } else {
      rc = sqlite3_errcode(dest);
    }
  }
  if (rc != SQLITE_OK) error = dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc);
  sqlite3_close_v2(dest);
  return rc == SQLITE_OK;
}

bool StoreDb::SetMaxPageCount(int pages) {
  std::string e;
  return db_ && Exec(("PRAGMA max_page_count=" + std::to_string(pages)).c_str(), e);
}

// Gives 0 both without a database and when the query fails.
int StoreDb::PageCount() {
  if (!db_) return 0;
  sqlite3_stmt* st = nullptr;
  int n = 0;
  if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return n;
}

}  // namespace engine
