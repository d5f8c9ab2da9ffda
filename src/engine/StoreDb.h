#pragma once
// The SQLite side of the preferences store: one connection, one table, prepared statements.
// Not thread-safe on its own; PrefsStore serialises every call.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Key -> new value, or nullopt for a deleted key, applied in order. Always whole frames.
using StoreBatch = std::vector<std::pair<std::string, std::optional<PrefValue>>>;

class StoreDb {
 public:
  enum class OpenResult { Ok, Damaged, Unavailable };

  StoreDb() = default;
  ~StoreDb();
  StoreDb(const StoreDb&) = delete;
  StoreDb& operator=(const StoreDb&) = delete;

  // Opens (creating an empty file if needed), checks it and reads every row into `rows`; writes
  // nothing. `hadTable` tells whether the file holds the prefs table. A file with other tables
  // and no prefs, or a prefs table of another shape, is Damaged. Values the game cannot hold
  // (wider than 32 bits: clamped; reals, blobs, nulls: left out) get a line each in `notes`.
  OpenResult Open(const std::filesystem::path& file, std::map<std::string, PrefValue>& rows,
                  bool& hadTable, std::string& error, std::vector<std::string>& notes);
  // Creates the table if needed and readies the statements; required before Commit.
  bool Prepare(bool createTable, std::string& error);
  void Close();
  bool isOpen() const { return db_ != nullptr; }

  // One transaction; on failure nothing of the batch is in the file.
  bool Commit(const StoreBatch& batch, uint64_t& rows, std::string& error);
  bool Checkpoint(bool truncate);
  std::string LastError() const { return Error(); }
  // A consistent copy of the whole store at `to` (overwritten).
  bool Backup(const std::filesystem::path& to, std::string& error);

  int walPages() const { return walPages_; }  // pages in the write-ahead log after the last commit
  bool SetMaxPageCount(int pages);
  int PageCount();

 private:
  static constexpr int kMaxNotes = 10;  // lines about odd values per open; the rest are counted
  bool Exec(const char* sql, std::string& error);
  bool TableHasOurShape();
  std::string Error() const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  int walPages_ = 0;
};

}  // namespace engine
