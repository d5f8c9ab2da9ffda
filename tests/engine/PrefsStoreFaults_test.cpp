// Fault injection under the store: a SQLite file layer that refuses writes, syncs, opens or space
// on chosen calls, put under the store's own connections. Each case plays frames through the
// fault and after it, and checks that play goes on from memory, that nothing that landed before
// the fault is lost (even when the game ends while the disk still refuses), and that each fault
// is said once. The table of cases and their count print as the figure of this suite.
#include "engine/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <random>
#include <string>

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

enum class Fault { None, Write, Sync, Open, Full };
const char* Name(Fault f) {
  switch (f) {
    case Fault::Write: return "write";
    case Fault::Sync: return "sync";
    case Fault::Open: return "open";
    case Fault::Full: return "full";
    default: return "none";
  }
}

// What the layer does: calls of the armed kind on the store's files are counted from 1 once
// armed; calls from `first` on fail, `count` of them (0: until disarmed).
struct Plan {
  Fault kind = Fault::None;
  int first = 1, count = 0;
  int seen = 0, failed = 0;
  bool Hit(Fault k) {
    if (k != kind) return false;
    ++seen;
    if (seen < first || (count > 0 && seen >= first + count)) return false;
    ++failed;
    return true;
  }
};
Plan g_plan;

// ---- the file layer: every call goes to the machine's own layer unless the plan says no ----
struct FaultyFile {
  sqlite3_file base;
  sqlite3_file* real;
};
sqlite3_vfs* g_real = nullptr;

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultyFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  if (g_plan.Hit(Fault::Write)) return SQLITE_IOERR_WRITE;
  if (g_plan.Hit(Fault::Full)) return SQLITE_FULL;
  return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); }
int Sync(sqlite3_file* f, int flags) {
  if (g_plan.Hit(Fault::Sync)) return SQLITE_IOERR_FSYNC;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckLock(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int Control(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int Sector(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int Device(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) {
  return Real(f)->pMethods->xShmMap(Real(f), i, s, e, p);
}
int ShmLock(sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

const sqlite3_io_methods kMethods = {3,        Close,   Read,     Write,      Truncate, Sync,     FileSize,
                                     Lock,     Unlock,  CheckLock, Control,   Sector,   Device,   ShmMap,
                                     ShmLock,  ShmBarrier, ShmUnmap, Fetch,   Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  auto* ff = reinterpret_cast<FaultyFile*>(f);
  ff->base.pMethods = nullptr;
  ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
  if (g_plan.Hit(Fault::Open)) return SQLITE_CANTOPEN;
  int rc = g_real->xOpen(g_real, name, ff->real, flags, out);
  if (rc == SQLITE_OK) ff->base.pMethods = &kMethods;
  return rc;
}
int Delete(sqlite3_vfs*, const char* n, int s) { return g_real->xDelete(g_real, n, s); }
int Access(sqlite3_vfs*, const char* n, int fl, int* r) { return g_real->xAccess(g_real, n, fl, r); }
int FullPath(sqlite3_vfs*, const char* n, int sz, char* out) { return g_real->xFullPathname(g_real, n, sz, out); }

// Puts the layer under every connection opened while it lives (the store opens its own).
class FaultLayer {
 public:
  FaultLayer() {
    g_real = sqlite3_vfs_find(nullptr);
    vfs_ = *g_real;
    vfs_.zName = "cellkeep-faults";
    vfs_.szOsFile = static_cast<int>(sizeof(FaultyFile)) + g_real->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.xOpen = Open;
    vfs_.xDelete = Delete;
    vfs_.xAccess = Access;
    vfs_.xFullPathname = FullPath;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultLayer() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(g_real, 1);
    g_plan = {};
  }

 private:
  sqlite3_vfs vfs_;
};

struct TempDir {
  fs::path path;
  TempDir() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("cellkeep-faults-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

struct Case {
  Fault kind;
  int first;  // which call of its kind fails first, counted from the moment it is armed
  int count;  // 0: until the disk is mended
  bool endWhileFailing;  // the game ends before the disk is mended
};

// One frame of play: a counter, a few board records, now and then a big value (more pages).
void Play(engine::PrefsStore& s, int frame) {
  s.BeginFrame();
  s.SetInt("frame", frame);
  s.SetString("Level_1_" + std::to_string(frame % 7), "{\"GridType\":3,\"HeroPower\":" + std::to_string(frame) + "}");
  if (frame % 5 == 0) s.SetString("big", std::string(9000 + frame, 'b'));
  s.EndFrame();
}

int Lines(const std::vector<std::string>& log, const char* word) {
  int n = 0;
  for (const auto& l : log) n += l.find(word) != std::string::npos;
  return n;
}

TEST(PrefsStoreFaults, PlayGoesOnNothingLandedIsLostAndEachFaultIsSaidOnce) {
  std::vector<Case> cases;
  // The calls each kind reaches in this play: writes on every commit, syncs at checkpoints and
  // backups, opens when the game starts and at each backup.
  const std::vector<std::pair<Fault, std::vector<int>>> calls{
      {Fault::Write, {1, 2, 3, 5, 8, 13, 21}}, {Fault::Full, {1, 2, 3, 5, 8, 13, 21}},
      {Fault::Sync, {1, 2, 3, 4, 5, 6}}, {Fault::Open, {1, 2, 3, 4}}};
  for (const auto& [k, firsts] : calls)
    for (int first : firsts)
      for (int count : {1, 0})
        for (bool end : {false, true}) cases.push_back({k, first, count, end});

  FaultLayer layer;
  int injected = 0, lostFrames = 0, lostLanded = 0, silent = 0;
  for (const Case& c : cases) {
    const std::string name = std::string(Name(c.kind)) + " from call " + std::to_string(c.first) +
                             (c.count ? " once" : " until mended") + (c.endWhileFailing ? ", game ends first" : "");
    SCOPED_TRACE(name);
    TempDir dir;
    auto now = std::make_shared<Clock::time_point>(Clock::time_point{} + 1h);
    std::vector<std::string> log;
    engine::PrefsStoreOptions o;
    o.backgroundWriter = false;
    o.now = [now] { return *now; };
    int frame = 0, landedFrame = 0, hits = 0;
    {
      auto store = std::make_unique<engine::PrefsStore>(dir.path, [&](const std::string& l) { log.push_back(l); }, o);
      for (; frame < 30; ++frame) {
        *now += 20ms;
        Play(*store, frame + 1);
      }
      store->Flush();  // a backup exists, as in play
      ASSERT_FALSE(store->writesFailing());
      landedFrame = frame;
      log.clear();

      g_plan = {c.kind, c.first, c.count};
      if (c.kind == Fault::Open) {
        // Opens happen when the game starts: the store is opened afresh with the disk refusing.
        store.reset();
        store = std::make_unique<engine::PrefsStore>(dir.path, [&](const std::string& l) { log.push_back(l); }, o);
      }
      for (int i = 0; i < 40; ++i) {
        *now += 20ms;
        ++frame;
        Play(*store, frame);
        EXPECT_EQ(store->GetInt("frame"), frame) << "play must go on from memory";
        if (!store->writesFailing() && g_plan.failed == 0) landedFrame = frame;
        if (i == 20) store->Flush();  // a pause in the middle of it
      }
      hits = g_plan.failed;
      injected += hits;
      if (!c.endWhileFailing) {
        g_plan = {};
        for (int i = 0; i < 10; ++i) {
          *now += 200ms;
          ++frame;
          Play(*store, frame);
        }
        store->Flush();
        EXPECT_FALSE(store->writesFailing());
        landedFrame = frame;
      }
    }  // the game ends (with the disk still refusing, in half the cases)
    g_plan = {};
    // Each kind of trouble is said once per fault, and a fault the store met is never silent.
    for (const char* said : {"refuses", "cannot open", "backup to", "checkpoint"}) {
      EXPECT_LE(Lines(log, said), 1) << said << ": " << ::testing::PrintToString(log);
    }
    const int said = Lines(log, "refuses") + Lines(log, "cannot open") + Lines(log, "backup to") +
                     Lines(log, "checkpoint");
    if (hits > 0) {
      EXPECT_GE(said, 1) << ::testing::PrintToString(log);
      silent += said == 0;
    }
    if (std::getenv("CELLKEEP_FAULT_LOG")) {
      std::printf("%s: %d calls refused;", name.c_str(), hits);
      for (const auto& l : log) std::printf(" [%s]", l.substr(0, l.find(' ', 20)).c_str());
      std::printf("\n");
    }

    std::vector<std::string> reopenLog;
    engine::PrefsStore again(dir.path, [&](const std::string& l) { reopenLog.push_back(l); }, o);
    EXPECT_EQ(Lines(reopenLog, "damaged"), 0) << ::testing::PrintToString(reopenLog);
    const int stored = again.GetInt("frame");
    EXPECT_GE(stored, landedFrame) << "frames that had landed before the fault are gone";
    lostLanded += stored < landedFrame;
    EXPECT_LE(stored, frame);
    if (stored < frame) lostFrames += frame - stored;
    // The frame read back is whole: its board record agrees with its counter.
    EXPECT_EQ(again.GetString("Level_1_" + std::to_string(stored % 7)),
              "{\"GridType\":3,\"HeroPower\":" + std::to_string(stored) + "}");
    if (!c.endWhileFailing) {
      EXPECT_EQ(stored, frame);
    }
  }
  std::printf("fault injection: %zu cases, %d refused calls, %d cases lost landed frames, %d faults unsaid; "
              "%d frames never landed because the game ended while the disk refused\n",
              cases.size(), injected, lostLanded, silent, lostFrames);
}

}  // namespace
