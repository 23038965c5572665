#include "pc/machine.h"

#include <gtest/gtest.h>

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

TEST(Clock, TicksFollowTheFrontEndClock) {
  Pc p;
  const std::uint32_t start = p.machine.PeekDword(0x46C);
  p.frontend.Advance(std::chrono::milliseconds(1000));
  const std::uint32_t later = p.machine.PeekDword(0x46C);
  EXPECT_GE(later - start, 18u);
  EXPECT_LE(later - start, 19u);
}

TEST(Clock, ReadingAnUnchangedTickWaitsForTheFrontEnd) {
  Pc p;
  p.machine.Ticks();
  const int idles_before = p.frontend.Presents();
  (void)idles_before;
  const auto before = p.frontend.Now();
  p.machine.Ticks();  // same tick: the machine yields, so virtual time moves on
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

// Records how long the machine lets each wait last.
struct RecordingFrontend : host::Headless {
  void Idle(pc::Machine& m, std::optional<std::chrono::milliseconds> until) override {
    limits.push_back(until ? std::optional(*until - Now()) : std::nullopt);
    host::Headless::Idle(m, until);
  }
  std::vector<std::optional<std::chrono::milliseconds>> limits;
};

TEST(Waiting, WorkSinceTheLastLookMeansNoWait) {
  RecordingFrontend fe;
  pc::Machine m(fe);
  for (int i = 0; i < 20; ++i) m.Keyboard().Peek();
  ASSERT_EQ(fe.limits.size(), 20u);
  EXPECT_EQ(fe.limits.back(), std::nullopt);  // polling only: until input
  m.NoteBusy();
  m.Keyboard().Peek();
  EXPECT_EQ(fe.limits.back(), std::chrono::milliseconds(0));
}

}  // namespace
