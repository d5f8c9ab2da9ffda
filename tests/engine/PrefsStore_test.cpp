#include "engine/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <random>

namespace {
namespace fs = std::filesystem;
using engine::PrefsStore;
using engine::PrefValue;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct TempDir {
  fs::path path;
  TempDir() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("cellkeep-prefs-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// What the file holds, read through a separate connection: key -> (typeof, text of the value).
std::map<std::string, std::pair<std::string, std::string>> ReadFile(const fs::path& file) {
  std::map<std::string, std::pair<std::string, std::string>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM prefs", -1, &st, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [&](int c) {
          return std::string(reinterpret_cast<const char*>(sqlite3_column_blob(st, c)),
                             sqlite3_column_bytes(st, c));
        };
        rows[text(0)] = {text(1), text(2)};
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// A store without the writer thread, on a clock the test moves: commits are counted exactly.
struct SyncStore {
  std::shared_ptr<Clock::time_point> now = std::make_shared<Clock::time_point>(Clock::time_point{} + 1h);
  std::vector<std::string> log;
  std::unique_ptr<PrefsStore> store;
  explicit SyncStore(const fs::path& dir) {
    engine::PrefsStoreOptions o;
    o.backgroundWriter = false;
    o.now = [n = now] { return *n; };
    store = std::make_unique<PrefsStore>(dir, [this](const std::string& l) { log.push_back(l); }, o);
  }
  void Advance(std::chrono::milliseconds ms) { *now += ms; }
  int LinesWith(const std::string& word) const {
    int n = 0;
    for (const auto& l : log) n += l.find(word) != std::string::npos;
    return n;
  }
};

TEST(PrefsStore, ReadsSeeWritesAtOnceAndARestartSeesEverything) {
  TempDir dir;
  {
    PrefsStore s(dir.path);
    s.SetInt("m_Coins", 200);
    s.SetString("Level_1_3", "{\"GridType\":2}");
    s.SetString("sysString", "42");  // digits stay a string
    s.SetInt("gone", 1);
    EXPECT_EQ(s.GetInt("m_Coins"), 200);  // before any frame ended
    s.EndFrame();
    s.SetInt("m_Coins", 150);
    s.DeleteKey("gone");
    EXPECT_EQ(s.GetInt("m_Coins"), 150);
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_EQ(s.GetString("m_Coins", "def"), "def");
    EXPECT_EQ(s.GetInt("sysString", -1), -1);
  }  // destroyed without Flush: still committed
  auto rows = ReadFile(dir.path / "prefs.db");
  EXPECT_EQ(rows["m_Coins"], (std::pair<std::string, std::string>{"integer", "150"}));
  EXPECT_EQ(rows["sysString"], (std::pair<std::string, std::string>{"text", "42"}));
  EXPECT_EQ(rows.count("gone"), 0u);

  PrefsStore again(dir.path);
  auto all = again.All();
  std::vector<std::pair<std::string, std::variant<int, std::string>>> want = {
      {"Level_1_3", std::string("{\"GridType\":2}")}, {"m_Coins", 150}, {"sysString", std::string("42")}};
  EXPECT_EQ(all, want);
}

TEST(PrefsStore, MergesWritesAndSkipsUnchangedValues) {
  TempDir dir;
  SyncStore s(dir.path);
  auto& p = *s.store;
  for (int i = 0; i < 5; ++i) p.SetInt("a", i);
  p.SetString("b", "x");
  p.EndFrame();
  EXPECT_EQ(p.stats().commits, 1u);
  EXPECT_EQ(p.stats().rowsWritten, 2u);  // five writes of "a" are one row

  // Rewriting the stored values, or changing and restoring one, costs nothing.
  s.Advance(20ms);
  p.SetInt("a", 4);
  p.SetString("b", "y");
  p.SetString("b", "x");
  p.DeleteKey("a");
  p.SetInt("a", 4);
  p.EndFrame();
  EXPECT_EQ(p.stats().commits, 1u);
  EXPECT_EQ(p.stats().rowsWritten, 2u);

  // Frames closer than 16 ms share one transaction; the last value wins.
  s.Advance(20ms);
  p.SetInt("a", 10);
  p.EndFrame();  // commits
  for (int f = 0; f < 5; ++f) {
    s.Advance(2ms);
    p.SetInt("a", 11 + f);
    p.SetInt("c", f);
    p.EndFrame();
  }
  EXPECT_EQ(p.stats().commits, 2u);
  EXPECT_EQ(ReadFile(p.file())["a"].second, "10");
  s.Advance(10ms);
  p.EndFrame();
  EXPECT_EQ(p.stats().commits, 3u);
  EXPECT_EQ(p.stats().rowsWritten, 5u);
  EXPECT_EQ(ReadFile(p.file())["a"].second, "15");
  EXPECT_EQ(ReadFile(p.file())["c"].second, "4");
}

// A slot holds its key while nothing else changed the key since the slot's last write; writes
// through it land as writes by key do.
TEST(PrefsStore, ASlotHoldsItsKeyUntilSomeoneElseChangesIt) {
  TempDir dir;
  SyncStore s(dir.path);
  auto& p = *s.store;
  engine::PrefSlot a, b, other;
  p.Bind(a, "Level_1_0");
  p.Bind(other, "Level_1_1");
  EXPECT_TRUE(p.Bound(a));
  EXPECT_FALSE(p.Holds(a));  // nothing written through it yet
  p.SetString(a, "x");
  p.SetString(other, "o");
  EXPECT_TRUE(p.Holds(a));
  EXPECT_EQ(p.GetString("Level_1_0"), "x");

  // What may happen to the key between two writes of "x" through a, and whether a still holds it.
  const struct {
    const char* what;
    std::function<void()> act;
    bool holds;
  } cases[] = {
      {"the same value by key", [&] { p.SetString("Level_1_0", "x"); }, true},
      {"another key changed", [&] { p.SetString("m_Coins", "9"); }, true},
      {"another slot's key changed", [&] { p.SetString(other, "o2"); }, true},
      {"a new value by key", [&] { p.SetString("Level_1_0", "y"); }, false},
      {"an int by key", [&] { p.SetInt("Level_1_0", 3); }, false},
      {"deleted", [&] { p.DeleteKey("Level_1_0"); }, false},
      {"changed and put back by key", [&] { p.SetString("Level_1_0", "y"), p.SetString("Level_1_0", "x"); }, false},
      {"the same value through another slot", [&] { p.Bind(b, "Level_1_0"), p.SetString(b, "x"); }, false},
  };
  for (const auto& c : cases) {
    c.act();
    EXPECT_EQ(p.Holds(a), c.holds) << c.what;
    p.SetString(a, "x");
    EXPECT_TRUE(p.Holds(a)) << c.what;
    EXPECT_EQ(p.GetString("Level_1_0"), "x") << c.what;
  }
  // b wrote last before a took the key back, so b no longer holds it, even if a wrote the same.
  EXPECT_FALSE(p.Holds(b));
  p.SetString(b, "z");
  EXPECT_FALSE(p.Holds(a));
  p.SetString(a, "x");

  s.Advance(20ms);
  p.EndFrame();
  EXPECT_EQ(ReadFile(p.file())["Level_1_0"].second, "x");
  EXPECT_EQ(ReadFile(p.file())["Level_1_1"].second, "o2");
  // Another store, even one in the same folder, does not take a slot bound before it.
  SyncStore later(dir.path / "later");
  EXPECT_FALSE(later.store->Bound(a));
  EXPECT_FALSE(later.store->Holds(a));
}

TEST(PrefsStore, KeysAndValuesThatLookLikeSqlAreStoredVerbatim) {
  TempDir dir;
  const std::vector<std::string> texts = {
      "'; DROP TABLE prefs; --", "Robert'); DELETE FROM prefs WHERE ('1'='1", "\"quoted\" ?1 :name @x $y",
      "", std::string("nul\0inside", 10), "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93", std::string(5000, 'z')};
  {
    PrefsStore s(dir.path);
    for (size_t i = 0; i < texts.size(); ++i) {
      s.SetString(texts[i], texts[i]);
      s.SetString("v" + std::to_string(i), texts[i]);
    }
    s.Flush();
  }
  PrefsStore s(dir.path);
  EXPECT_EQ(s.All().size(), texts.size() * 2);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_TRUE(s.HasKey(texts[i])) << i;
    EXPECT_EQ(s.GetString(texts[i], "missing"), texts[i]) << i;
    EXPECT_EQ(s.GetString("v" + std::to_string(i), "missing"), texts[i]) << i;
  }
}

TEST(PrefsStore, WritesMadeOutsideFramesLandOnTheTimer) {
  // A QA tool plants keys while the World is not stepping: no EndFrame, no Flush.
  TempDir dir;
  PrefsStore s(dir.path);
  s.SetInt("planted", 7);
  s.SetString("note", "between runs");
  std::map<std::string, std::pair<std::string, std::string>> rows;
  for (int i = 0; i < 500 && rows.size() < 2; ++i) {
    std::this_thread::sleep_for(10ms);
    rows = ReadFile(s.file());
  }
  EXPECT_EQ(rows["planted"].second, "7");
  EXPECT_EQ(rows["note"].second, "between runs");
}

TEST(PrefsStore, TheTimerNeverSplitsAFrameInProgress) {
  TempDir dir;
  PrefsStore s(dir.path);
  s.BeginFrame();
  s.SetInt("first", 1);
  std::this_thread::sleep_for(PrefsStore::kSealAfter + PrefsStore::kMinCommitInterval + 40ms);
  EXPECT_EQ(ReadFile(s.file()).count("first"), 0u) << "half a frame reached the file";
  s.SetInt("second", 2);
  s.EndFrame();
  s.Flush();
  auto rows = ReadFile(s.file());
  EXPECT_EQ(rows["first"].second, "1");
  EXPECT_EQ(rows["second"].second, "2");
}

// The backup is a whole store of what landed by the last Flush; a Flush with nothing new since
// (a pause, then the quit) keeps it, and one that is deleted is made again.
TEST(PrefsStore, BackupHoldsTheLastFlushAndIsMadeOnlyWhenSomethingLanded) {
  TempDir dir;
  SyncStore s(dir.path);
  auto& p = *s.store;
  const fs::path bak = p.backupFile();
  struct Step {
    const char* what;
    int coins;  // written before the Flush, or -1
    bool dropBackup;
    uint64_t backups;
  };
  const Step steps[] = {
      {"first", 10, false, 1}, {"nothing new", -1, false, 1}, {"a write", 11, false, 2},
      {"the same value again", 11, false, 2}, {"backup deleted", -1, true, 3},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    s.Advance(20ms);
    if (st.coins >= 0) p.SetInt("m_Coins", st.coins);
    if (st.dropBackup) fs::remove(bak);
    p.EndFrame();
    p.Flush();
    EXPECT_EQ(p.stats().backups, st.backups);
    ASSERT_TRUE(fs::exists(bak));
    EXPECT_EQ(ReadFile(bak)["m_Coins"].second, std::to_string(p.GetInt("m_Coins")));
  }
}

// A quit commits and leaves the backup to the close: what was committed is in the file at once,
// and the backup holds it once the store is closed (a store that could not commit makes none).
TEST(PrefsStore, CommitLandsAtOnceAndTheCloseMakesTheBackup) {
  TempDir dir;
  const fs::path bak = dir.path / "prefs.db.bak";
  {
    SyncStore s(dir.path);
    auto& p = *s.store;
    p.SetInt("m_Coins", 5);
    p.Flush();  // a pause: backup of 5
    p.SetInt("m_Coins", 7);
    p.Commit();
    EXPECT_EQ(ReadFile(p.file())["m_Coins"].second, "7");
  }
  EXPECT_EQ(ReadFile(bak)["m_Coins"].second, "7");
  {
    SyncStore s(dir.path);
    auto& p = *s.store;
    p.SetInt("m_Coins", 9);
    p.SetMaxPageCount(p.PageCount());
    p.SetString("big", std::string(200000, 'q'));  // refused: the disk is "full"
    p.Commit();
    EXPECT_TRUE(p.writesFailing());
  }
  EXPECT_EQ(ReadFile(bak)["m_Coins"].second, "7");
}

TEST(PrefsStore, RefusedWritesStayPendingAndLandWholeOnceTheDiskAccepts) {
  TempDir dir;
  SyncStore s(dir.path);
  auto& p = *s.store;
  p.SetInt("a", 1);
  p.SetInt("b", 1);
  p.Flush();
  p.SetMaxPageCount(p.PageCount());  // the file may not grow: the disk is "full"

  s.Advance(20ms);
  p.SetInt("a", 2);
  p.SetString("big", std::string(200000, 'q'));
  p.EndFrame();
  EXPECT_TRUE(p.writesFailing());
  EXPECT_EQ(p.GetInt("a"), 2);  // the game runs on from memory
  auto rows = ReadFile(p.file());
  EXPECT_EQ(rows["a"].second, "1");  // nothing of the refused frame is in the file
  EXPECT_EQ(rows.count("big"), 0u);

  for (int f = 0; f < 5; ++f) {  // retried, said once
    s.Advance(200ms);
    p.SetInt("c", f);
    p.EndFrame();
  }
  p.Flush();
  EXPECT_GE(p.stats().failedCommits, 5u);
  EXPECT_EQ(s.LinesWith("refuses"), 1);
  EXPECT_EQ(p.stats().backups, 1u);  // no backup of a store that could not commit

  p.SetMaxPageCount(1 << 20);
  s.Advance(200ms);
  p.EndFrame();
  EXPECT_FALSE(p.writesFailing());
  EXPECT_EQ(s.LinesWith("again"), 1);
  rows = ReadFile(p.file());
  EXPECT_EQ(rows["a"].second, "2");
  EXPECT_EQ(rows["big"].second.size(), 200000u);
  EXPECT_EQ(rows["c"].second, "4");
}

TEST(PrefsStore, AnUnusableFolderRunsFromMemoryUntilItCanBeUsed) {
  TempDir root;
  const fs::path dir = root.path / "data";
  std::ofstream(dir) << "a file where the folder should be";
  {
    SyncStore s(dir);
    auto& p = *s.store;
    EXPECT_EQ(s.LinesWith("cannot open"), 1);
    for (int f = 0; f < 4; ++f) {
      s.Advance(200ms);
      p.SetInt("m_Coins", 100 + f);
      p.SetString("Level_1_" + std::to_string(f), "{}");
      p.EndFrame();
    }
    EXPECT_TRUE(p.writesFailing());
    EXPECT_EQ(p.GetInt("m_Coins"), 103);
    EXPECT_EQ(s.LinesWith("cannot open"), 1);  // said once, retried quietly

    fs::remove(dir);
    fs::create_directories(dir);
    s.Advance(200ms);
    p.EndFrame();
    EXPECT_FALSE(p.writesFailing());
    EXPECT_EQ(s.LinesWith("open again"), 1);
  }
  PrefsStore again(dir);
  EXPECT_EQ(again.GetInt("m_Coins"), 103);
  EXPECT_EQ(again.All().size(), 5u);
}

void WriteBytes(const fs::path& f, const std::string& bytes) {
  std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(PrefsStore, ADamagedFileIsSetAsideAndTheBackupUsed) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    bool keepBackup, damageBackup;
  };
  auto garbage = [](const fs::path& f) {
    WriteBytes(f, std::string(8192, '\x5a') + "not a store");
  };
  auto truncate = [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 3); };
  auto empty = [](const fs::path& f) { fs::resize_file(f, 0); };
  // Whole SQLite files, just not ours: a prefs table with other columns, another program's tables.
  auto replaceWith = [](const char* sql) {
    return [sql](const fs::path& f) {
      for (const char* side : {"", "-wal", "-shm"}) fs::remove(f.string() + side);
      sqlite3* db = nullptr;
      sqlite3_open(f.c_str(), &db);
      sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
      sqlite3_close(db);
    };
  };
  auto otherShape = replaceWith("CREATE TABLE prefs(name TEXT PRIMARY KEY, data); INSERT INTO prefs VALUES('m_Coins', 5)");
  auto foreign = replaceWith("CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('x')");
  const std::vector<Case> cases = {
      {"garbage, backup", garbage, true, false},    {"garbage, no backup", garbage, false, false},
      {"truncated, backup", truncate, true, false}, {"truncated, no backup", truncate, false, false},
      {"emptied, backup", empty, true, false},      {"garbage, garbage backup", garbage, true, true},
      {"another shape, backup", otherShape, true, false}, {"another program's, no backup", foreign, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      PrefsStore s(dir.path);
      for (int i = 0; i < 200; ++i) s.SetString("Level_1_" + std::to_string(i), std::string(100, 'a' + i % 26));
      s.SetInt("m_Coins", 900);
      s.Flush();  // the backup holds this
      s.SetInt("m_Coins", 901);
    }
    const fs::path file = dir.path / "prefs.db";
    if (!c.keepBackup) fs::remove(dir.path / "prefs.db.bak");
    if (c.damageBackup) garbage(dir.path / "prefs.db.bak");
    c.damage(file);
    const auto damagedSize = fs::file_size(file);

    std::vector<std::string> log;
    PrefsStore s(dir.path, [&](const std::string& l) { log.push_back(l); });
    std::string all;
    for (auto& l : log) all += l + "\n";
    EXPECT_NE(all.find("damaged"), std::string::npos) << all;

    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path)) {
      auto n = e.path().filename().string();
      if (n.rfind("prefs.db.damaged-", 0) == 0 && n.find("-wal") == std::string::npos &&
          n.find("-shm") == std::string::npos && fs::file_size(e.path()) == damagedSize)
        ++aside;
    }
    EXPECT_GE(aside, 1) << "the damaged file must be kept";

    if (c.keepBackup && !c.damageBackup) {
      EXPECT_EQ(s.GetInt("m_Coins"), 900);
      EXPECT_EQ(s.All().size(), 201u);
      EXPECT_NE(all.find("backup"), std::string::npos) << all;
    } else {
      EXPECT_TRUE(s.All().empty());
      EXPECT_NE(all.find("empty"), std::string::npos) << all;
    }
    // The game goes on: the repaired store takes writes and keeps them.
    s.SetInt("after", 1);
    s.Flush();
    EXPECT_EQ(ReadFile(file)["after"].second, "1");
  }
}

// Sets rows straight into a store file, as a hand edit or another build would.
void Plant(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

TEST(PrefsStore, ValuesTheGameCannotHoldAreClampedOrLeftOutWithALineEach) {
  TempDir dir;
  {
    PrefsStore s(dir.path);
    s.SetInt("ok", 5);
    s.Flush();
  }
  Plant(dir.path / "prefs.db",
        "INSERT OR REPLACE INTO prefs VALUES('m_Coins', 1099511627776), ('debt', -1099511627776),"
        " ('edge', 2147483647), ('rate', 1.5), ('pic', x'00ff'), ('nothing', NULL)");
  SyncStore s(dir.path);
  auto& p = *s.store;
  EXPECT_EQ(p.GetInt("m_Coins"), std::numeric_limits<int>::max());
  EXPECT_EQ(p.GetInt("debt"), std::numeric_limits<int>::min());
  EXPECT_EQ(p.GetInt("edge"), std::numeric_limits<int>::max());
  EXPECT_EQ(p.GetInt("ok"), 5);
  for (const char* gone : {"rate", "pic", "nothing"}) EXPECT_FALSE(p.HasKey(gone)) << gone;
  for (const char* named : {"m_Coins", "debt", "rate", "pic", "nothing"}) EXPECT_EQ(s.LinesWith(named), 1) << named;
  EXPECT_EQ(s.LinesWith("edge"), 0);
  EXPECT_EQ(s.log.size(), 5u);
}

int ThreadsOfThisProcess() {
  int n = 0;
  for (auto& e : fs::directory_iterator("/proc/self/task")) n += e.is_directory();
  return n;
}

TEST(PrefsStore, WithoutTheWriterTheStoreStartsNoThread) {
  TempDir dir;
  const int before = ThreadsOfThisProcess();
  {
    SyncStore s(dir.path);
    s.store->SetInt("a", 1);
    s.store->EndFrame();
    s.store->Flush();
    EXPECT_EQ(ThreadsOfThisProcess(), before);
  }
  PrefsStore threaded(dir.path);
  EXPECT_GT(ThreadsOfThisProcess(), before);
}

uintmax_t WalBytes(const fs::path& file) {
  std::error_code ec;
  auto n = fs::file_size(file.string() + "-wal", ec);
  return ec ? 0 : n;
}

TEST(PrefsStore, TheLogIsCheckpointedAsItGrowsWithOrWithoutTheWriter) {
  const std::string big(60000, 'w');  // about 15 pages a frame
  {
    SCOPED_TRACE("no threads");
    TempDir dir;
    SyncStore s(dir.path);
    auto& p = *s.store;
    uintmax_t largest = 0;
    for (int f = 0; f < 200; ++f) {
      s.Advance(20ms);
      p.SetString("Level_1_1", big + std::to_string(f));
      p.EndFrame();
      largest = std::max(largest, WalBytes(p.file()));
    }
    EXPECT_EQ(p.stats().commits, 200u);
    EXPECT_GE(p.stats().checkpoints, 10u);
    // 200 frames unchecked would leave a log of 3,000 pages.
    EXPECT_LT(largest, uintmax_t(PrefsStore::kInlineCheckpointPages + 40) * 4096);
  }
  {
    SCOPED_TRACE("writer thread");
    TempDir dir;
    PrefsStore p(dir.path);
    uintmax_t largest = 0;
    for (int f = 0; f < 300; ++f) {
      p.SetString("Level_1_1", big + std::to_string(f));
      p.EndFrame();
      std::this_thread::sleep_for(5ms);
      largest = std::max(largest, WalBytes(p.file()));
    }
    p.Flush();
    EXPECT_GT(p.stats().checkpoints, 1u) << "only Flush checkpointed";
    EXPECT_LT(largest, uintmax_t(3 * PrefsStore::kCheckpointPages) * 4096);
  }
}

TEST(PrefsStore, CommitsAreAnnouncedAndCheckpointEmptiesTheLog) {
  TempDir dir;
  int announced = 0;
  engine::PrefsStoreOptions o;
  o.backgroundWriter = false;
  o.onCommit = [&] { ++announced; };
  {
    PrefsStore p(dir.path, {}, o);
    p.SetInt("m_Coins", 10);
    p.EndFrame();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(p.commitCount(), 1u);
    p.SetInt("m_Coins", 11);  // sealed by Checkpoint itself
    EXPECT_GT(WalBytes(p.file()), 0u);
    EXPECT_TRUE(p.Checkpoint());
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(WalBytes(p.file()), 0u);
    EXPECT_EQ(ReadFile(p.file())["m_Coins"].second, "11");
    p.SetInt("m_Coins", 12);
  }
  EXPECT_EQ(announced, 2) << "the destructor commits without announcing";
  EXPECT_EQ(ReadFile(dir.path / "prefs.db")["m_Coins"].second, "12");
}

}  // namespace
