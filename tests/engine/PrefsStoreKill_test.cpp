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

#include <cstring>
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
// pipe once it is complete. Now and then it writes outside any frame and goes idle, as the driver
// does between commands.
TEST(PrefsStoreKill, Writer) {
  const char* dir = std::getenv(kDirEnv);
  if (!dir) GTEST_SKIP() << "only runs as the helper of KilledAtRandomMomentsOpensIntact";
  const int ack = std::atoi(std::getenv(kFdEnv));
  engine::PrefsStore store(dir);
  std::mt19937 rng(static_cast<unsigned>(getpid()));
  int frame = store.GetInt("frame");
  for (auto end = Clock::now() + 20s; Clock::now() < end;) {
    ++frame;
    store.SetInt("frame", frame);
    for (int i = 0; i < kKeys; ++i) store.SetString("k" + std::to_string(i), KeyValue(frame));
    const bool idle = rng() % 40 == 0;
    if (!idle) store.EndFrame();
    if (write(ack, &frame, sizeof frame) != sizeof frame) return;
    if (idle) std::this_thread::sleep_for(std::chrono::milliseconds(60 + rng() % 60));
    else if (rng() % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
  }
}

TEST(PrefsStoreKill, KilledAtRandomMomentsOpensIntact) {
  if (std::getenv(kDirEnv)) GTEST_SKIP();
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("cellkeep-kill-" + std::to_string(rd()));
  fs::create_directories(dir);
  std::mt19937 rng(rd());
  int lastFrame = 0, withData = 0;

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
      execl("/proc/self/exe", "test_engine", "--gtest_filter=PrefsStoreKill.Writer", nullptr);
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

    int mustHave = 0;
    for (auto& [t, f] : acks)
      if (t <= killedAt - 50ms) mustHave = std::max(mustHave, f);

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
    EXPECT_GE(frame, mustHave) << "a frame acknowledged more than 50 ms before the kill is missing";
    EXPECT_GE(frame, lastFrame);
    lastFrame = frame;
    withData += !acks.empty();
  }
  EXPECT_GT(lastFrame, 0);
  EXPECT_GT(withData, 20);
  fs::remove_all(dir);
}

}  // namespace
