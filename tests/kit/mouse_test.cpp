// SPDX-License-Identifier: MIT
#include "kit/mouse/mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "host/headless/headless.h"
#include "kit/context/context.h"
#include "kit/mouse/adapter.h"
#include "tests/support/machine.h"

namespace {

using tavo_test::TestMachine;
using tavo_test::WithProfile;

// Checks adapter detection, the mouse calls and the wait for a key or hot spot against emulated
// machines. A test builds a TestMachine for a hardware profile, calls kit functions on its context
// t.k, then compares the context, the returned readings or the machine's own view. Pointer input
// is either set directly with HostMouse or scripted on the frontend before the wait loop starts.
// Pixels count from 0 and cells from 1, so much of the arithmetic here turns one into the other.
// Two suites run from tables, one for the adapters and one for what a button press does to the
// wait.
struct AdapterCase {
  const char* profile;
  kit::Adapter adapter;
  std::uint16_t segment;
  // Zero for every profile in the table except "cga", which expects 0x3DA.
  std::uint16_t retrace_port;
};

using A = kit::Adapter;

class AdapterDetection : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterDetection, CodeSegmentAndRetracePort) {
  const AdapterCase& c = GetParam();
  TestMachine t(WithProfile(c.profile));
  kit::VideoDetect(t.k);
  EXPECT_EQ(t.k.video.adapter, c.adapter);
  EXPECT_EQ(t.k.video.segment, c.segment);
  EXPECT_EQ(t.k.video.retrace_port, c.retrace_port);
}

// Code and segment are listed separately because neither follows from the word "mono": ega-mono
// expects 0xB000, but mcga-mono expects 0xB800. Two profiles share kVgaMonoPort, while
// vga-mono-colour-port has a code of its own and the colour segment.
INSTANTIATE_TEST_SUITE_P(
    Profiles, AdapterDetection,
    ::testing::Values(AdapterCase{"mda", A::kMda, 0xB000, 0},
                      AdapterCase{"hercules", A::kHercules, 0xB000, 0},
                      AdapterCase{"cga", A::kCga, 0xB800, 0x3DA},
                      AdapterCase{"ega-mono", A::kEgaMono, 0xB000, 0},
                      AdapterCase{"ega", A::kEgaColour, 0xB800, 0},
                      AdapterCase{"vga-mono", A::kVgaMonoPort, 0xB000, 0},
                      AdapterCase{"vga-colour-mono-port", A::kVgaMonoPort, 0xB000, 0},
                      AdapterCase{"vga", A::kVgaColour, 0xB800, 0},
                      AdapterCase{"mcga-mono", A::kMcgaMono, 0xB800, 0},
                      AdapterCase{"mcga", A::kMcgaColour, 0xB800, 0},
                      AdapterCase{"ega-switch6", A::kEgaSwitch6, 0xB800, 0},
                      AdapterCase{"vga-mono-colour-port", A::kVgaMonoDisplay, 0xB800, 0}),
    [](const auto& info) {
      std::string name = info.param.profile;
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "ega-mono"
      // has to become "ega_mono". The results must also stay unique within the suite.
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

TEST(AdapterDetection, RunsOnceOnly) {
  // The profile must differ from the value planted below: a second probe would bring back
  // kHercules, and the last check would notice.
  TestMachine t(WithProfile("hercules"));
  kit::VideoDetect(t.k);
  t.k.video.adapter = kit::Adapter::kMcgaColour;  // a later call must not probe again
  kit::VideoDetect(t.k);
  EXPECT_EQ(t.k.video.adapter, kit::Adapter::kMcgaColour);
}

TEST(Mouse, NoDriverMeansZerosAndNothingChanges) {
  TestMachine t(WithProfile("vga", false));
  EXPECT_EQ(kit::MouseInit(t.k), 0);
  EXPECT_EQ(t.k.mouse_present, 0);
  kit::MouseShow(t.k);
  // With a driver this position would read as row 23, column 21, so the zeros below show that the
  // call had no effect.
  kit::MouseMoveTo(t.k, 160, 176);
  kit::MouseLimits(t.k, 2, 2, 10, 10);
  const kit::MouseCell s = kit::MouseState(t.k);
  // Cells count from 1, so row 0 and column 0 can't be mistaken for a real position.
  EXPECT_EQ(s.row, 0);
  EXPECT_EQ(s.column, 0);
  EXPECT_EQ(s.buttons, 0);
  EXPECT_FALSE(t.machine.View().pointer_visible);
}

TEST(Mouse, PixelsAndCellsIn80Columns) {
  TestMachine t;
  EXPECT_EQ(kit::MouseInit(t.k), -1);
  // The call returns -1, while the context keeps 255, the low byte of that value.
  EXPECT_EQ(t.k.mouse_present, 255);
  kit::MouseMoveTo(t.k, 0, 0);
  EXPECT_EQ(kit::MouseRaw(t.k).x_px, 0);
  const kit::MouseCell top_left = kit::MouseState(t.k);
  EXPECT_EQ(top_left.row, 1);
  EXPECT_EQ(top_left.column, 1);

  // The arguments are row, column and buttons. Eight pixels a cell give x = (21 - 1) * 8 = 160 and
  // y = (23 - 1) * 8 = 176, and MouseState has to turn these back into 23 and 21.
  t.machine.HostMouse(23, 21, 0);
  t.machine.Yield();
  const kit::MousePixels raw = kit::MouseRaw(t.k);
  EXPECT_EQ(raw.x_px, 160);
  EXPECT_EQ(raw.y_px, 176);
  const kit::MouseCell cell = kit::MouseState(t.k);
  EXPECT_EQ(cell.row, 23);
  EXPECT_EQ(cell.column, 21);
}

TEST(Mouse, FortyColumnsHaveSixteenPixelColumns) {
  TestMachine t;
  kit::MouseInit(t.k);
  // Mode 1 is a text mode of 40 columns. It is set after MouseInit, so the column width has to
  // follow the mode in force when the pointer is read.
  t.machine.Video().SetMode(1);
  // 32 / 16 + 1 = 3; with the eight-pixel columns of an 80-column screen the same x would be
  // column 5.
  kit::MouseMoveTo(t.k, 32, 0);
  EXPECT_EQ(kit::MouseState(t.k).column, 3);
}

TEST(Mouse, SevenPixelRowsOnlyOnTallScreensUnderDosTen) {
  struct Case {
    int rows;
    int dos_major;
    int height;
    std::string_view profile = "vga";
  };
  // Seven needs all the conditions at once. Fifty rows on "vga" give it under DOS 10 and 20 but
  // not under 6; 43 rows or 25 rows stay at eight, and so do 50 rows on "mcga" and "vga-mono".
  for (const Case c : {Case{50, 20, 7}, Case{43, 10, 8}, Case{50, 10, 7}, Case{50, 6, 8},
                       Case{25, 20, 8}, Case{50, 20, 8, "mcga"}, Case{50, 20, 8, "vga-mono"}}) {
    pc::MachineOptions o = tavo_test::WithProfile(c.profile);
    o.profile.rows = c.rows;
    o.profile.dos_major = c.dos_major;
    TestMachine t(o);
    // The height is read from the context below, so the metrics have to be taken first.
    kit::VideoMetrics(t.k);
    EXPECT_EQ(t.k.cell.height, c.height)
        << c.profile << ", " << c.rows << " rows, DOS " << c.dos_major;
    EXPECT_EQ(kit::CellHeight(t.k), c.height);  // the fact the limits and the note editor use
  }
}

TEST(Mouse, InvertedPointerOverBrightWhiteOnBlue) {
  TestMachine t;
  kit::MouseInit(t.k);
  kit::MouseCursorInverted(t.k);
  const pc::ScreenView v = t.machine.View();
  const std::uint16_t cell = 0x1F41;  // 'A', bright white on blue
  // A text pointer ANDs the cell with the screen mask, then XORs the cursor mask. Attribute 0x1F
  // becomes 0x60: foreground 111 turns to 000, background 001 to 110, and the bright bit goes out.
  // The low byte, the character 0x41, must come through unchanged.
  const std::uint16_t shown = (cell & v.pointer_screen_mask) ^ v.pointer_cursor_mask;
  EXPECT_EQ(shown, 0x6041);
}

TEST(Mouse, PointerMasksForSetAndKeptColours) {
  TestMachine t;
  kit::MouseInit(t.k);
  // Foreground 14 is set and the background kept. Mask 0xF0FF clears only the foreground bits and
  // 0x0E00 puts 14 in their place, so a cell 0x1F41 shows as 0x1041 ^ 0x0E00 = 0x1E41.
  kit::MouseCursor(t.k, 14, kit::kPointerKeeps);
  const pc::ScreenView v = t.machine.View();
  EXPECT_EQ(v.pointer_screen_mask, 0xF0FF);
  EXPECT_EQ(v.pointer_cursor_mask, 0x0E00);
}

TEST(Mouse, VisibilityCountsShowsAgainstHides) {
  TestMachine t;
  kit::MouseInit(t.k);
  kit::MouseShow(t.k);
  EXPECT_TRUE(t.machine.View().pointer_visible);
  // The pointer shows only while the count is 0. It stands at 0 after the first show; two hides
  // take it to -2, one show to -1, still hidden, and the next show back to 0.
  kit::MouseHide(t.k);
  kit::MouseHide(t.k);
  kit::MouseShow(t.k);
  EXPECT_FALSE(t.machine.View().pointer_visible);
  kit::MouseShow(t.k);
  EXPECT_TRUE(t.machine.View().pointer_visible);
}

TEST(Mouse, LimitsFenceThePointer) {
  TestMachine t;
  kit::MouseInit(t.k);
  // The limits start with the top row and left column, 5 and 10. The move to pixel (0, 0) lies
  // outside them, so the pointer stops at that corner.
  kit::MouseLimits(t.k, 5, 10, 6, 20);
  kit::MouseMoveTo(t.k, 0, 0);
  const kit::MouseCell r = kit::MouseState(t.k);
  EXPECT_EQ(r.row, 5);
  EXPECT_EQ(r.column, 10);
}

TEST(Mouse, HotSpotTurnsAClickIntoAKeyAfterTheRelease) {
  TestMachine t;
  kit::MouseInit(t.k);
  // The click is queued before the wait starts, as the loop below doesn't return until something
  // answers.
  t.frontend.Click(3, 7);
  int calls = 0;
  const pc::KeyCode key = kit::WaitKeyOrHotSpot(t.k, [&](int row, int column) {
    ++calls;
    return (row == 3 && column == 7) ? std::optional<pc::KeyCode>(pc::key::F(1)) : std::nullopt;
  });
  EXPECT_EQ(key, pc::key::F(1));
  // A whole click, press and release, asks the spots a single time; a second call would mean that
  // one click could act twice.
  EXPECT_EQ(calls, 1);
  // The loop returns only after the release, so the next wait doesn't find this button still down.
  EXPECT_EQ(t.machine.Mouse().Status().buttons, 0);
  EXPECT_FALSE(t.machine.View().pointer_visible);
}

// What a press does under each of the loop's options: the key it ends with, the cells the hot
// spots were asked (each once, in order), whether the button is still held at the end, and the
// last reading the loop handed back. Only (3, 7) answers, with F1; (5, 5) is no spot.
struct PressCase {
  const char* name;
  kit::OnPress on_press;
  std::function<void(host::Headless&)> user;
  pc::KeyCode key;
  std::vector<std::pair<int, int>> asked;
  bool still_held;
  std::pair<int, int> last_cell;
  // GoogleTest finds this function through the argument type and prints the case's name in its
  // messages; the struct holds a std::function, which has no readable form.
  friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};

class PressHandling : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressHandling, EndsTheWaitAsItsOptionSays) {
  const PressCase& c = GetParam();
  TestMachine t;
  kit::MouseInit(t.k);
  // Only queues the script; the input takes effect while the loop below is running.
  c.user(t.frontend);
  std::vector<std::pair<int, int>> asked;
  kit::MousePixels last;
  const pc::KeyCode key =
      kit::WaitKeyOrHotSpot(t.k,
                            [&](int row, int column) -> std::optional<pc::KeyCode> {
                              // A held button may ask about the same cell many times, so repeats
                              // in a row count as one: (5,5), (5,5), (3,7) is kept as two entries.
                              // A cell visited again after another one would be listed again.
                              if (asked.empty() || asked.back() != std::pair{row, column})
                                asked.emplace_back(row, column);
                              if (row == 3 && column == 7) return pc::key::F(1);
                              return std::nullopt;
                            },
                            {.on_press = c.on_press, .last_reading = &last});
  EXPECT_EQ(key, c.key);
  EXPECT_EQ(asked, c.asked);
  EXPECT_EQ(t.machine.Mouse().Status().buttons != 0, c.still_held);
  // Eight-pixel cells again: x 48 and y 16 give row 3, column 7.
  EXPECT_EQ(std::pair(last.y_px / 8 + 1, last.x_px / 8 + 1), c.last_cell);
}

using host::Headless;
constexpr auto kMoment = std::chrono::milliseconds(100);
// The empty key code is what the loop returns when a press or a release ends it without an answer.
const pc::KeyCode kNone{};

// A third argument of 2 to Click or Press means the right button; without it the left one is used.
// kAwaitRelease goes on until a spot or a key answers, kEndsWait stops at the first press of
// either button, and kRepeatWhileHeld keeps asking until an answer or the release.
INSTANTIATE_TEST_SUITE_P(
    Options, PressHandling,
    ::testing::Values(
        PressCase{"AwaitReleaseGoesOnPastNoSpot",
                  kit::OnPress::kAwaitRelease,
                  [](Headless& f) { f.Click(5, 5).Wait(kMoment).Click(3, 7).Wait(kMoment); },
                  pc::key::F(1),
                  {{5, 5}, {3, 7}},
                  false,
                  {3, 7}},
        PressCase{"AwaitReleaseTakesTheLeftButtonOnly",
                  kit::OnPress::kAwaitRelease,
                  [](Headless& f) { f.Click(3, 7, 2).Wait(kMoment).Key(pc::key::kEsc); },
                  pc::key::kEsc,
                  {},
                  false,
                  {3, 7}},
        PressCase{"EndsWaitAtThePressWithTheAnswer",
                  kit::OnPress::kEndsWait,
                  [](Headless& f) { f.Press(3, 7).Wait(kMoment); },
                  pc::key::F(1),
                  {{3, 7}},
                  true,
                  {3, 7}},
        PressCase{"EndsWaitWithNothingWhereNoSpotAnswers",
                  kit::OnPress::kEndsWait,
                  [](Headless& f) { f.Press(5, 5).Wait(kMoment); },
                  kNone,
                  {{5, 5}},
                  true,
                  {5, 5}},
        PressCase{"EndsWaitWithNothingForTheRightButton",
                  kit::OnPress::kEndsWait,
                  [](Headless& f) { f.Press(3, 7, 2).Wait(kMoment); },
                  kNone,
                  {},
                  true,
                  {3, 7}},
        PressCase{"RepeatWhileHeldAsksEveryCellThePointerPasses",
                  kit::OnPress::kRepeatWhileHeld,
                  [](Headless& f) {
                    // The second press moves the held pointer from (5,5) to (6,6) with no release
                    // between them. The right button asks the spots here, unlike under the other
                    // two options.
                    f.Press(5, 5, 2).Wait(kMoment).Press(6, 6, 2).Wait(kMoment).Release();
                  },
                  kNone,
                  {{5, 5}, {6, 6}},
                  false,
                  {6, 6}},
        PressCase{"RepeatWhileHeldEndsWithAnAnswer",
                  kit::OnPress::kRepeatWhileHeld,
                  [](Headless& f) { f.Press(5, 5).Wait(kMoment).Press(3, 7).Wait(kMoment); },
                  pc::key::F(1),
                  {{5, 5}, {3, 7}},
                  true,
                  {3, 7}}),
    [](const auto& info) { return info.param.name; });

// A loop that keeps the pointer leaves it as it found it, shown once.
TEST(Mouse, AWaitThatKeepsThePointerLeavesItShown) {
  TestMachine t;
  kit::MouseInit(t.k);
  kit::MouseShow(t.k);
  t.frontend.Click(3, 7);
  const pc::KeyCode key =
      kit::WaitKeyOrHotSpot(t.k, [](int, int) { return std::optional<pc::KeyCode>(pc::key::F(1)); },
                            {.keep_pointer = true});
  EXPECT_EQ(key, pc::key::F(1));
  EXPECT_TRUE(t.machine.View().pointer_visible);
  // Zero is the count after one show, so whatever the loop does to the pointer must balance; a
  // single MouseHide by the caller then still hides it.
  EXPECT_EQ(t.machine.Mouse().VisibleCount(), 0);
}

}  // namespace
