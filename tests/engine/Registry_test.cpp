// A world's registry of managers: found by kind, weak (a manager destroyed without its callbacks
// reads empty), and gone with its world.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace {

struct Board : engine::Component {
  static inline engine::Registered<Board> instance;
  void OnCreate() override { world().registry().Register(this); }
  void OnDestroyed() override { world().registry().Release(this); }
};
struct Wallet : engine::Component {};

}  // namespace

TEST(Registry, FindsByKindLetsGoOnlyOfItsOwnAndReadsEmptyOnceTheManagerIsGone) {
  engine::World w;
  engine::GameObject* go = w.CreateObject("Board");
  Board* board = go->AddComponent<Board>();
  Wallet* wallet = go->AddComponent<Wallet>();
  w.registry().Register(board);
  w.registry().Register(wallet);
  EXPECT_EQ(w.Get<Board>(), board);
  EXPECT_EQ(w.Get<Wallet>(), wallet);

  Wallet other;
  w.registry().Release(&other);  // not the published one: nothing changes
  EXPECT_EQ(w.Get<Wallet>(), wallet);

  w.DestroyImmediate(go);  // no Release for the wallet: its entry reads empty all the same
  EXPECT_EQ(w.Get<Wallet>(), nullptr);
  EXPECT_EQ(w.Get<Board>(), nullptr);
}

TEST(Registry, TheInstanceAccessorReadsTheRunningWorldAndNothingOnceItIsGone) {
  auto a = std::make_unique<engine::World>();
  engine::World b;
  a->RegisterScene(0, [](engine::World& w) { w.CreateObject("Board")->AddComponent<Board>(); });
  b.RegisterScene(0, [](engine::World& w) { w.CreateObject("Board")->AddComponent<Board>(); });
  a->Launch(0);
  b.Launch(0);
  Board* inA = a->Get<Board>();
  Board* inB = b.Get<Board>();
  ASSERT_NE(inA, nullptr);
  ASSERT_NE(inB, nullptr);
  EXPECT_NE(inA, inB);
  a->Step(1.0f / 60);
  EXPECT_EQ(Board::instance.get(), inA);
  b.Step(1.0f / 60);
  EXPECT_EQ(Board::instance.get(), inB);
  a->Step(1.0f / 60);
  a.reset();  // torn down without Quit while it was the running world
  EXPECT_EQ(Board::instance.get(), nullptr);
  b.Step(1.0f / 60);
  EXPECT_EQ(Board::instance.get(), inB);
}
