// SPDX-License-Identifier: MIT
#include "pc/machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless.h"

namespace {

struct Pc {
  host::Headless frontend;
  pc::Machine machine{frontend};
};

TEST(Keyboard, RingLivesInTheBiosDataAreaAndWraps) {
  Pc p;
  pc::KeyboardBios& kb = p.machine.Keyboard();
  EXPECT_EQ(p.machine.PeekWord(0x41A), 0x1E);
  EXPECT_EQ(p.machine.PeekWord(0x41C), 0x1E);
  int stored = 0;
  while (kb.Store({static_cast<std::uint8_t>('a' + stored), 0x10})) ++stored;
  EXPECT_EQ(stored, 15);  // one slot stays free to tell full from empty
  EXPECT_EQ(kb.Read().ch, 'a');
  EXPECT_TRUE(kb.Store({'z', 0x2C}));
  EXPECT_EQ(p.machine.PeekWord(0x41C), 0x1E);  // the tail wrapped to the start
  for (int i = 1; i < 15; ++i) EXPECT_EQ(kb.Read().ch, 'a' + i);
  EXPECT_EQ(kb.Read(), (pc::KeyCode{'z', 0x2C}));
}

TEST(Input, EveryButtonChangeIsSeenBeforeTheNext) {
  Pc p;
  p.machine.Mouse().Reset();
  p.machine.HostMouse(5, 4, 1);
  p.machine.HostMouse(5, 4, 0);
  p.machine.HostKey({'k', 0x25});
  p.machine.Yield();
  EXPECT_EQ(p.machine.Mouse().Status().buttons, 1);
  EXPECT_FALSE(p.machine.Keyboard().Peek().has_value() && p.machine.Mouse().Status().buttons == 1);
  EXPECT_EQ(p.machine.Mouse().Status().buttons, 0);
  EXPECT_EQ(p.machine.Keyboard().Read().ch, 'k');
  const pc::MousePresses presses = p.machine.Mouse().PressInfo(0);
  EXPECT_EQ(presses.count, 1);
  EXPECT_EQ(presses.x, 24);
  EXPECT_EQ(presses.y, 32);
}

TEST(Input, DiscardTypeAheadDropsKeysOnTheirWay) {
  Pc p;
  for (int i = 0; i < 20; ++i) p.machine.HostKey({'x', 0x2D});
  p.machine.Yield();
  p.machine.DiscardTypeAhead();
  p.frontend.Type("y");
  EXPECT_EQ(p.machine.Keyboard().Read().ch, 'y');
}

// A burst of keys (a paste, a macro) reaches the program one key at a time, so a flush of the
// type-ahead between two of them drops nothing; a peek still sees the next one waiting.
TEST(Input, KeysThatArriveTogetherAreHandedOverOneAtATime) {
  Pc p;
  pc::KeyboardBios& kb = p.machine.Keyboard();
  EXPECT_FALSE(kb.Peek());  // the program is polling
  for (char c : std::string("abc")) p.machine.HostKey({static_cast<std::uint8_t>(c), 0});
  EXPECT_EQ(p.machine.PeekWord(0x41A), p.machine.PeekWord(0x41C));  // none in the ring yet
  EXPECT_EQ(kb.Read().ch, 'a');
  p.machine.DiscardTypeAhead();
  ASSERT_TRUE(kb.Peek());
  EXPECT_EQ(kb.Peek()->ch, 'b');
  EXPECT_EQ(kb.Read().ch, 'b');
  p.machine.DiscardTypeAhead();
  EXPECT_EQ(kb.Read().ch, 'c');
}

// A key arriving while the program has not asked for one for more than a tick is typed ahead:
// it goes into the ring with every key before it, and a flush drops them all.
TEST(Input, KeysArrivingWhileTheProgramIsBusyAreTypedAhead) {
  Pc p;
  pc::KeyboardBios& kb = p.machine.Keyboard();
  EXPECT_FALSE(kb.Peek());
  p.machine.HostKey({'a', 0x1E});  // the program asked a moment ago: queued
  p.frontend.Advance(std::chrono::milliseconds(40));
  p.machine.HostKey({'b', 0x30});  // still within a tick
  EXPECT_EQ(p.machine.PeekWord(0x41A), p.machine.PeekWord(0x41C));
  p.frontend.Advance(std::chrono::milliseconds(30));
  p.machine.HostKey({'c', 0x2E});  // more than a tick since the program asked
  EXPECT_EQ(p.machine.PeekWord(0x41C) - p.machine.PeekWord(0x41A), 6);  // a, b, c in the ring
  p.machine.DiscardTypeAhead();
  p.frontend.Type("d");
  EXPECT_EQ(kb.Read().ch, 'd');
}

// The pointer follows the real mouse, but a position the program set stays until the mouse
// moves again: a press where the mouse already was happens at the program's position.
TEST(Input, AProgramsPointerMoveHoldsUntilTheMouseMoves) {
  Pc p;
  pc::MouseDriver& mouse = p.machine.Mouse();
  mouse.Reset();
  p.machine.HostMouse(5, 4, 0);
  p.machine.HostMouse(7, 6, 0);  // hovering
  p.machine.Yield();
  EXPECT_EQ(mouse.Status(), (pc::MouseStatus{0, 40, 48}));
  mouse.SetPosition(160, 80);
  p.machine.HostMouse(7, 6, 1);
  p.machine.Yield();
  EXPECT_EQ(mouse.Status(), (pc::MouseStatus{1, 160, 80}));
  EXPECT_EQ(mouse.PressInfo(0).x, 160);
  p.machine.HostMouse(7, 7, 1);
  p.machine.Yield();
  EXPECT_EQ(mouse.Status(), (pc::MouseStatus{1, 48, 48}));
}

TEST(Clock, TicksFollowTheFrontEndClock) {
  Pc p;
  const std::uint32_t start = p.machine.PeekDword(0x46C);
  p.frontend.Advance(std::chrono::milliseconds(1000));
  const std::uint32_t later = p.machine.PeekDword(0x46C);
  EXPECT_GE(later - start, 18u);
  EXPECT_LE(later - start, 19u);
}

TEST(Clock, ALookAtTheClockNeverWaitsAndASecondUnchangedReadDoes) {
  Pc p;
  p.machine.Ticks();
  const auto before = p.frontend.Now();
  p.machine.Ticks();  // noting the count, as a delay does before it waits
  EXPECT_EQ(p.frontend.Now(), before);
  p.machine.Ticks();  // still unchanged: a wait, so the machine yields and time moves on
  EXPECT_GT(p.frontend.Now(), before);
}

TEST(Video, ModesSetTheBiosDataArea) {
  Pc p;
  EXPECT_EQ(p.machine.Peek(0x449), 3);
  EXPECT_EQ(p.machine.PeekWord(0x44A), 80);
  EXPECT_EQ(p.machine.PeekWord(0x44C), 4096);
  EXPECT_EQ(p.machine.PeekWord(0x463), 0x3D4);
  EXPECT_EQ(p.machine.Peek(0x484), 24);
  p.machine.Video().SetActivePage(2);
  EXPECT_EQ(p.machine.PeekWord(0x44E), 8192);
  EXPECT_EQ(p.machine.View().cells, &p.machine.View().cells[0]);
  p.machine.Video().SetMode(1);
  EXPECT_EQ(p.machine.PeekWord(0x44A), 40);
  EXPECT_EQ(p.machine.PeekWord(0x44C), 2048);
}

TEST(Video, MousePointerIsNeverInScreenMemory) {
  Pc p;
  p.machine.Mouse().Reset();
  p.machine.Mouse().Show();
  p.machine.Mouse().SetPosition(0, 0);
  EXPECT_EQ(p.machine.PeekWord(pc::Linear(0xB800, 0)), 0x0720);
  EXPECT_TRUE(p.machine.View().pointer_visible);
}

TEST(Vectors, MouseDriverVectorTellsWhetherOneIsResident) {
  host::Headless fe;
  pc::Machine with(fe);
  pc::Machine without(fe, {pc::DefaultProfile(), false});
  EXPECT_NE(with.PeekWord(0xCC), 0);
  EXPECT_EQ(without.PeekWord(0xCC), 0);
}

}  // namespace

namespace {

std::optional<std::chrono::milliseconds> last_of(
    const std::vector<std::optional<std::chrono::milliseconds>>& limits) {
  return limits.empty() ? std::nullopt : limits.back();
}

// Records how long the machine lets each wait last.
struct RecordingFrontend : host::Headless {
  void Idle(pc::Machine& m, std::optional<std::chrono::milliseconds> until) override {
    limits.push_back(until ? std::optional(*until - Now()) : std::nullopt);
    host::Headless::Idle(m, until);
  }
  std::vector<std::optional<std::chrono::milliseconds>> limits;
};

TEST(Waiting, HowLongAWaitMayLast) {
  RecordingFrontend fe;
  pc::Machine m(fe);
  const auto last = [&] { return fe.limits.back(); };
  for (int i = 0; i < 20; ++i) m.Keyboard().Peek();
  EXPECT_EQ(last(), std::nullopt);  // polling only: until input
  m.NoteBusy();
  m.Keyboard().Peek();
  EXPECT_EQ(last(), std::chrono::milliseconds(0));  // work since the last look
  m.Poke(pc::Linear(0xB800, 0), 'x');
  m.Keyboard().Peek();
  EXPECT_EQ(last(), std::chrono::milliseconds(0));  // it drew: shown, and on at once
  // A few looks right after go on at once, so a one-off read between two steps of work does
  // not stall it.
  m.Keyboard().Peek();
  EXPECT_EQ(last(), std::chrono::milliseconds(0));
  // Keys of a burst still queued behind the one in the ring: no wait even right after drawing
  // for a program that polls the keyboard.
  m.Mouse().Status();
  m.Mouse().Status();  // a look that finds nothing new
  m.HostKey({'a', 0x1E});
  m.HostKey({'b', 0x30});
  EXPECT_EQ(m.Keyboard().Peek()->ch, 'a');
  m.Poke(pc::Linear(0xB800, 0), 'y');
  m.Mouse().Status();
  EXPECT_EQ(last(), std::chrono::milliseconds(0));
}

TEST(Waiting, ALoopRedrawingAroundEveryPollIsPaced) {
  RecordingFrontend fe;
  pc::Machine m(fe);
  for (int i = 0; i < 20; ++i) {
    m.Poke(pc::Linear(0xB800, 0), static_cast<std::uint8_t>('a' + i));
    m.Keyboard().Peek();
  }
  ASSERT_TRUE(last_of(fe.limits));
  EXPECT_GT(*last_of(fe.limits), std::chrono::milliseconds(0));
}

// Gives every wait exactly the time the machine allows, as a real clock would.
struct OnTimeFrontend : host::Headless {
  void Idle(pc::Machine&, std::optional<std::chrono::milliseconds> until) override {
    ++idles;
    Advance(until ? std::max(*until - Now(), std::chrono::milliseconds(0))
                  : std::chrono::milliseconds(60'000));
  }
  int idles = 0;
};

TEST(Waiting, NotingTheTickAndWaitingForItsChangeCostsOneTick) {
  OnTimeFrontend fe;
  pc::Machine m(fe);
  for (int i = 0; i < 20; ++i) m.Keyboard().Peek();  // at rest: waits last until input
  const std::uint8_t first = m.Peek(0x46C);
  while (m.Peek(0x46C) == first) {
  }
  const auto start = fe.Now();
  for (int i = 0; i < 3; ++i) {  // a delay of three ticks
    const std::uint8_t noted = m.Peek(0x46C);
    while (m.Peek(0x46C) == noted) {
    }
  }
  const auto took = fe.Now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(3 * 54));
  EXPECT_LE(took, std::chrono::milliseconds(3 * 55 + 1));
}

TEST(Waiting, AWaitForTimeEndsOnTimeWhateverWasReadBefore) {
  OnTimeFrontend fe;
  pc::Machine m(fe);
  for (int i = 0; i < 20; ++i) m.Keyboard().Peek();  // waits last until input now
  const auto start = fe.Now();
  m.WaitUntil(start + std::chrono::milliseconds(125));
  EXPECT_EQ(fe.Now() - start, std::chrono::milliseconds(125));
  EXPECT_EQ(fe.idles, 21);  // one wait for the whole note
}

TEST(Waiting, AProgramWatchingTheClockWaitsForTheNextTick) {
  RecordingFrontend fe;
  pc::Machine m(fe);
  for (int i = 0; i < 40; ++i) m.Ticks();
  ASSERT_TRUE(last_of(fe.limits));
  EXPECT_GT(*last_of(fe.limits), std::chrono::milliseconds(0));
  EXPECT_LE(*last_of(fe.limits), std::chrono::milliseconds(55));
}

struct DuePrinter : pc::PrinterSink {
  pc::PrinterState State(std::chrono::milliseconds) override { return pc::PrinterState::kReady; }
  bool Put(std::uint8_t, std::chrono::milliseconds) override { return true; }
  void Idle(std::chrono::milliseconds) override {}
  std::optional<std::chrono::milliseconds> NextDeadline() const override { return due; }
  std::chrono::milliseconds due{0};
};

TEST(Waiting, APrintRunFallingDueEndsTheWait) {
  RecordingFrontend fe;
  pc::Machine m(fe);
  auto sink = std::make_unique<DuePrinter>();
  sink->due = fe.Now() + std::chrono::seconds(5);
  m.Printer().SetSink(std::move(sink));
  for (int i = 0; i < 20; ++i) m.Keyboard().Peek();
  ASSERT_TRUE(last_of(fe.limits));
  EXPECT_GT(*last_of(fe.limits), std::chrono::milliseconds(4000));
  EXPECT_LE(*last_of(fe.limits), std::chrono::milliseconds(5000));
}

}  // namespace
