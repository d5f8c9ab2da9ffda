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

namespace {
// An interface a lower folder knows, implemented by a manager above it (not first among its bases,
// so the interface's address differs from the component's).
struct Payments {
  virtual int Balance() const = 0;
};
struct Bank : engine::Component, Payments {
  int Balance() const override { return 7; }
};
struct Counter {
  int raised = 0;
};
}  // namespace

TEST(Registry, AManagerUnderItsInterfaceAndTheWorldsSharedAndProvidedObjects) {
  engine::World w;
  engine::GameObject* go = w.CreateObject("Bank");
  Bank* bank = go->AddComponent<Bank>();
  w.registry().RegisterAs<Payments>(bank, bank);
  ASSERT_EQ(w.Get<Payments>(), static_cast<Payments*>(bank));
  EXPECT_EQ(w.Get<Payments>()->Balance(), 7);
  EXPECT_EQ(w.Get<Bank>(), nullptr);  // published under the interface only

  Bank other;
  w.registry().ReleaseAs<Payments>(&other);  // not the published one
  EXPECT_EQ(w.Get<Payments>(), static_cast<Payments*>(bank));
  w.DestroyImmediate(go);  // gone without a release: reads empty
  EXPECT_EQ(w.Get<Payments>(), nullptr);

  // Made on the first ask, the same one after.
  w.registry().Shared<Counter>().raised = 3;
  EXPECT_EQ(w.registry().Shared<Counter>().raised, 3);
  engine::World fresh;
  EXPECT_EQ(fresh.registry().Shared<Counter>().raised, 0);  // each world its own

  // Provided objects: none until provided, the latest one after.
  EXPECT_EQ(w.registry().Provided<Counter>(), nullptr);
  auto first = std::make_shared<Counter>();
  auto second = std::make_shared<Counter>();
  w.registry().Provide(first);
  EXPECT_EQ(w.registry().Provided<Counter>(), first.get());
  w.registry().Provide(second);
  EXPECT_EQ(w.registry().Provided<Counter>(), second.get());
}
