// Kills a process that writes the store at random moments, many times, and checks after each
// kill that the reopened store holds one completed frame, no older than what was acknowledged
// more than 50 ms before the kill. The writer is this same test program, re-executed.
#include "engine/PrefsStore.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kKeys = 200;
constexpr const char* kDirEnv = "CELLKEEP_STORE_WRITER_DIR";
constexpr const char* kFdEnv = "CELLKEEP_STORE_ACK_FD";

std::string KeyValue(int frame) { return std::to_string(frame) + ":" + std::string(100, 'x'); }

// The writer: frames of kKeys writes plus the frame number; every frame is acknowledged on the
// pipe once it is complete. Disabled: only KilledAtRandomMomentsOpensIntact runs it. Now and then it writes outside any frame and goes idle, as the driver
// does between commands.
TEST(PrefsStoreKill, DISABLED_Writer) {
  const char* dir = std::getenv(kDirEnv);
  if (!dir) GTEST_SKIP() << "the helper of KilledAtRandomMomentsOpensIntact";
  const int ack = std::atoi(std::getenv(kFdEnv));
  engine::PrefsStore store(dir);
  std::mt19937 rng(static_cast<unsigned>(getpid()));
  int frame = store.GetInt("frame");
  for (auto end = Clock::now() + 20s; Clock::now() < end;) {
    ++frame;
    const bool idle = rng() % 40 == 0;
    if (!idle) store.BeginFrame();
    store.SetInt("frame", frame);
    for (int i = 0; i < kKeys; ++i) store.SetString("k" + std::to_string(i), KeyValue(frame));
    if (!idle) store.EndFrame();
    if (write(ack, &frame, sizeof frame) != sizeof frame) return;
    if (idle) std::this_thread::sleep_for(std::chrono::milliseconds(60 + rng() % 60));
    else if (rng() % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
  }
}

// How late a 1 ms sleep wakes up: on a loaded machine the writer thread waits for a core just the
// same, and the 50 ms bound is the store's promise on top of the scheduler's delay, not under it.
class SchedulerDelay {
 public:
  SchedulerDelay() : thread_([this] { Run(); }) {}
  ~SchedulerDelay() {
    stop_ = true;
    thread_.join();
  }
  Clock::duration WorstSince(Clock::time_point from) {
    std::lock_guard lk(mu_);
    Clock::duration worst{};
    for (auto& [t, late] : samples_)
      if (t >= from) worst = std::max(worst, late);
    return worst;
  }

 private:
  void Run() {
    while (!stop_) {
      auto before = Clock::now();
      std::this_thread::sleep_for(1ms);
      auto after = Clock::now();
      std::lock_guard lk(mu_);
      samples_.emplace_back(after, after - before - 1ms);
      if (samples_.size() > 4000) samples_.erase(samples_.begin(), samples_.begin() + 2000);
    }
  }
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<std::pair<Clock::time_point, Clock::duration>> samples_;
  std::thread thread_;
};

TEST(PrefsStoreKill, KilledAtRandomMomentsOpensIntact) {
  if (std::getenv(kDirEnv)) GTEST_SKIP();
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("cellkeep-kill-" + std::to_string(rd()));
  fs::create_directories(dir);
  struct Cleanup {
    fs::path p;
    ~Cleanup() { fs::remove_all(p); }
  } cleanup{dir};
  std::mt19937 rng(rd());
  int lastFrame = 0, withData = 0;
  SchedulerDelay delay;

  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      setenv(kDirEnv, dir.c_str(), 1);
      setenv(kFdEnv, std::to_string(fds[1]).c_str(), 1);
      execl("/proc/self/exe", "test_engine", "--gtest_filter=PrefsStoreKill.DISABLED_Writer",
            "--gtest_also_run_disabled_tests", nullptr);
      _exit(127);
    }
    close(fds[1]);
    const auto killAt = Clock::now() + std::chrono::milliseconds(20 + rng() % 150);
    std::vector<std::pair<Clock::time_point, int>> acks;
    int buf[64];
    size_t have = 0;  // bytes of a partial frame number kept in buf
    while (Clock::now() < killAt) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now()).count();
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::max<long>(left, 0))) <= 0) continue;
      ssize_t n = read(fds[0], reinterpret_cast<char*>(buf) + have, sizeof buf - have);
      if (n <= 0) break;
      auto now = Clock::now();
      have += static_cast<size_t>(n);
      size_t whole = have / sizeof(int);
      for (size_t i = 0; i < whole; ++i) acks.emplace_back(now, buf[i]);
      std::memmove(buf, reinterpret_cast<char*>(buf) + whole * sizeof(int), have % sizeof(int));
      have %= sizeof(int);
    }
    const auto killedAt = Clock::now();
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";

    const auto bound = 50ms + delay.WorstSince(killedAt - 200ms);
    int mustHave = 0;
    for (auto& [t, f] : acks)
      if (t <= killedAt - bound) mustHave = std::max(mustHave, f);

    std::vector<std::string> log;
    engine::PrefsStoreOptions sync;
    sync.backgroundWriter = false;
    engine::PrefsStore store(dir, [&](const std::string& l) { log.push_back(l); }, sync);
    EXPECT_TRUE(log.empty()) << log.front();
    const int frame = store.GetInt("frame");
    for (int i = 0; i < kKeys; ++i) {
      const std::string key = "k" + std::to_string(i);
      if (frame == 0) EXPECT_FALSE(store.HasKey(key));
      else ASSERT_EQ(store.GetString(key), KeyValue(frame)) << key << " disagrees with frame " << frame;
    }
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double missingFor = 0;
    for (auto& [t, f] : acks)
      if (f == frame + 1) missingFor = ms(killedAt - t);
    EXPECT_GE(frame, mustHave) << "frame " << frame + 1 << ", acknowledged " << missingFor
                               << " ms before the kill, is missing (allowed: 50 ms + "
                               << ms(bound - 50ms) << " ms of scheduler delay)";
    EXPECT_GE(frame, lastFrame);
    lastFrame = frame;
    withData += !acks.empty();
  }
  EXPECT_GT(lastFrame, 0);
  EXPECT_GT(withData, 20);
}

}  // namespace
