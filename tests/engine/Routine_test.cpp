/*
 * Steps a World by hand and checks in which frame a coroutine routine resumes and what ends it. A
 * test attaches a component, starts a routine on it and calls Step with chosen times, so the
 * results follow from game time and frame count, not from the clock. Starting a routine runs it at
 * once up to its first await; later Steps resume it. Marks carry the frame number: 0 before the
 * first Step, 1 during it.
 */
#include "engine/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Tween.h"
#include "engine/World.h"

namespace engine {
namespace {

// A component whose routines write what they reach, with the frame it happened in.
struct Runner : Component {
  std::vector<std::string> seen;
  void Mark(const std::string& s) { seen.push_back(s + "@" + std::to_string(world().frameCount())); }
};

TEST(Routine, RunsToFirstAwaitAtStartThenWaitsGameSeconds) {
  World w;
  auto* r = w.CreateObject("r")->AddComponent<Runner>();
  auto body = [](Runner* self) -> Routine {
    self->Mark("begin");
    co_await WaitSeconds(0.1f);
    self->Mark("after");
  };
  // The body runs inside this call as far as the first co_await, so the first mark carries frame
  // 0.
  r->StartRoutine(body(r));
  EXPECT_EQ(r->seen, (std::vector<std::string>{"begin@0"}));
  for (int i = 0; i < 4; ++i) w.Step(0.02f);  // 0.08 s
  EXPECT_EQ(r->seen.size(), 1u);
  w.Step(0.02f);  // 0.10 s
  EXPECT_EQ(r->seen.back(), "after@5");
  EXPECT_EQ(w.routineCount(), 0);
}

TEST(Routine, NextFrameNeverResumesInTheFrameItSuspended) {
  struct Starter : Runner {
    Routine Loop() {
      for (int i = 0; i < 3; ++i) {
        Mark("tick");
        co_await NextFrame();
      }
    }
    // The loop starts in the middle of frame 2 and marks at once. Were its await allowed to resume
    // in that same Step, tick@2 would appear twice. The resumes fall in frames 3, 4 and 5, and the
    // last one only ends the loop.
    void OnFrame() override {
      if (world().frameCount() == 2) StartRoutine(Loop());
    }
  };
  World w;
  auto* s = w.CreateObject("s")->AddComponent<Starter>();
  for (int i = 0; i < 5; ++i) w.Step(0.016f);
  EXPECT_EQ(s->seen, (std::vector<std::string>{"tick@2", "tick@3", "tick@4"}));
}

TEST(Routine, PhysicsStepWaitResumesAfterEachStep) {
  struct Phys : Runner {
    int stepsSeen = 0, physicsCalls = 0, resumes = 0;
    void OnPhysicsStep() override { ++physicsCalls; }
    Routine Body() {
      while (true) {
        co_await NextPhysicsStep();
        ++resumes;
        // Copies the count at the moment of resuming: a resume that ran ahead of the third
        // OnPhysicsStep would leave 2 here, not 3.
        stepsSeen = physicsCalls;
      }
    }
  };
  World w;
  auto* p = w.CreateObject("p")->AddComponent<Phys>();
  p->StartRoutine(p->Body());
  // 0.01 s is shorter than one physics step of 0.02 s, so no step runs and the routine stays
  // suspended.
  w.Step(0.01f);
  EXPECT_EQ(p->resumes, 0);
  w.Step(0.05f);  // 0.06 s in total: three steps
  EXPECT_EQ(p->resumes, 3);
  EXPECT_EQ(p->stepsSeen, 3);  // each resume after that step's OnPhysicsStep
}

TEST(Routine, WaitUntilIsTestedOncePerFrame) {
  World w;
  auto* r = w.CreateObject("r")->AddComponent<Runner>();
  int tests = 0;
  bool open = false;
  // The captures live in the lambda object, not in the coroutine frame, so body has to outlive the
  // routine it starts.
  auto body = [&](Runner* self) -> Routine {
    co_await WaitUntil([&] {
      ++tests;
      return open;
    });
    self->Mark("open");
  };
  r->StartRoutine(body(r));
  for (int i = 0; i < 5; ++i) w.Step(0.1f);  // 5 frames, each with up to 5 physics steps
  EXPECT_EQ(tests, 5);
  // The sixth test finds the condition true and the routine ends, so the seventh Step leaves the
  // count at 6.
  open = true;
  w.Step(0.1f);
  EXPECT_EQ(r->seen, (std::vector<std::string>{"open@6"}));
  w.Step(0.1f);
  EXPECT_EQ(tests, 6);
}

TEST(Routine, WaitForTweenEndsWithTheTween) {
  World w;
  GameObject* g = w.CreateObject("g");
  auto* r = g->AddComponent<Runner>();
  auto body = [](Runner* self) -> Routine {
    Tween t = tween::Move(self->transform(), {1, 0, 0}, 0.1f);
    co_await WaitForTween(t);
    self->Mark("moved");
  };
  r->StartRoutine(body(r));
  for (int i = 0; i < 4; ++i) w.Step(0.02f);
  EXPECT_TRUE(r->seen.empty());
  // Four steps made 0.08 s of the tween's 0.1 s; three more make 0.14 s, so the check does not
  // hang on the exact frame in which the wait ends.
  for (int i = 0; i < 3; ++i) w.Step(0.02f);
  ASSERT_EQ(r->seen.size(), 1u);
  EXPECT_NEAR(g->transform().position().x, 1, 1e-5);
}

// A routine whose frame owns a guard, so its destruction is visible.
struct Guard {
  int* alive;
  explicit Guard(int* a) : alive(a) { ++*alive; }
  ~Guard() { --*alive; }
};

TEST(Routine, EndsWithItsOwner) {
  enum Ending { Destroy, Deactivate, Disable, Stop };
  for (Ending e : {Destroy, Deactivate, Disable, Stop}) {
    SCOPED_TRACE(int(e));
    World w;
    GameObject* g = w.CreateObject("g");
    auto* r = g->AddComponent<Runner>();
    int frames = 0, resumes = 0;
    auto body = [&](Runner*) -> Routine {
      // Lives in the coroutine frame across every await, so the count returns to 0 only when that
      // frame is destroyed.
      Guard guard(&frames);
      while (true) {
        co_await NextFrame();
        ++resumes;
      }
    };
    RoutineHandle h = r->StartRoutine(body(r));
    EXPECT_TRUE(r->IsRoutineRunning(h));
    w.Step(0.016f);
    EXPECT_EQ(resumes, 1);
    switch (e) {
      case Destroy: w.DestroyImmediate(g); break;
      case Deactivate: g->SetActive(false); break;
      case Disable: r->setEnabled(false); break;
      case Stop: r->StopRoutine(h); break;
    }
    EXPECT_EQ(frames, 0);  // coroutine frame gone at once
    // After Destroy the component is gone with its object, so r must not be used.
    if (e != Destroy) {
      EXPECT_FALSE(r->IsRoutineRunning(h));
    }
    w.Step(0.016f);
    EXPECT_EQ(resumes, 1);
    if (e == Deactivate) g->SetActive(true);
    if (e == Disable) r->setEnabled(true);
    w.Step(0.016f);
    EXPECT_EQ(resumes, 1);  // re-enabling does not bring it back
  }
}

TEST(Routine, StoppingItselfOrItsObjectFromInsideIsSafe) {
  World w;
  GameObject* g = w.CreateObject("g");
  auto* r = g->AddComponent<Runner>();
  int guards = 0;
  auto body = [&](Runner* self, bool destroyObject) -> Routine {
    Guard guard(&guards);
    co_await NextFrame();
    // The routine is still running when it is stopped, and its frame cannot be destroyed under
    // running code. It goes on to the next co_await and is never resumed from there; the guard
    // count is 0 once Step returns. Nothing after this line may use self, whose object may be
    // gone.
    if (destroyObject) self->world().DestroyImmediate(&self->gameObject());
    else self->StopAllRoutines();
    co_await NextFrame();
    ADD_FAILURE() << "resumed after being stopped";
  };
  r->StartRoutine(body(r, false));
  w.Step(0.016f);
  EXPECT_EQ(guards, 0);
  r->StartRoutine(body(r, true));
  w.Step(0.016f);
  EXPECT_EQ(guards, 0);
  w.Step(0.016f);
}

TEST(Routine, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
  World w;
  auto* r = w.CreateObject("r")->AddComponent<Runner>();
  auto bad = [](Runner*) -> Routine {
    co_await NextFrame();
    throw std::runtime_error("boom");
  };
  auto good = [](Runner* self) -> Routine {
    co_await NextFrame();
    co_await NextFrame();
    self->Mark("good");
  };
  r->StartRoutine(bad(r));
  r->StartRoutine(good(r));
  w.log().TakeLines();
  w.Step(0.016f);
  w.Step(0.016f);
  EXPECT_TRUE(w.log().Contains("boom"));
  // The throw comes in frame 1; the other routine still needs its resumes in frames 1 and 2 to
  // leave this mark.
  EXPECT_EQ(r->seen, (std::vector<std::string>{"good@2"}));
}

TEST(Routine, AwaitsAnInnerRoutine) {
  World w;
  auto* r = w.CreateObject("r")->AddComponent<Runner>();
  auto inner = [](Runner* self, float s) -> Routine {
    self->Mark("inner");
    co_await WaitSeconds(s);
    self->Mark("inner done");
  };
  auto failing = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("inner failed");
  };
  auto outer = [&](Runner* self) -> Routine {
    co_await inner(self, 0.05f);
    self->Mark("outer");
    try {
      // The exception passes to the awaiting routine, which can catch it and go on.
      co_await failing();
    } catch (const std::exception& e) {
      self->Mark(e.what());
    }
  };
  r->StartRoutine(outer(r));
  // The 0.05 s wait is still open at 0.04 s in frame 2 and over at 0.06 s in frame 3. The outer
  // routine goes on in that same frame, and the failing one, started there, throws in frame 4.
  for (int i = 0; i < 5; ++i) w.Step(0.02f);
  EXPECT_EQ(r->seen, (std::vector<std::string>{"inner@0", "inner done@3", "outer@3",
                                               "inner failed@4"}));
  EXPECT_EQ(w.routineCount(), 0);
}

TEST(Routine, RefusedOnAnInactiveObject) {
  World w;
  GameObject* g = w.CreateObject("g");
  auto* r = g->AddComponent<Runner>();
  g->SetActive(false);
  bool ran = false;
  auto body = [&]() -> Routine {
    ran = true;
    // Makes the lambda a coroutine. Calling it only creates the routine, so ran stays false when
    // the start is refused.
    co_return;
  };
  EXPECT_FALSE(r->StartRoutine(body()));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace engine
