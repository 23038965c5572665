// SPDX-License-Identifier: MIT
// The list picker (a boxed, shadowed, scrolling list drawn over the screen and removed without a
// trace) and its four lists: applications, drives, directories and files.
#include <algorithm>

#include "kit/console/command.h"
#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/dosfile/dosfile.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "kit/region/region.h"
#include "pageedit/program.h"
#include "pageedit/tree_list.h"
#include "pc/bios_data.h"
#include "pc/machine.h"

namespace pageedit {
namespace {

using namespace kit::glyph;
constexpr int kSlowSteps = 2, kSlowStepTicks = 3;
constexpr int kScreenRows = 25;

constexpr PickerBox kApplicationsBox{3, 22, 41, 33, 0, 0, 7, 8};  // frame and arrows from slots
constexpr PickerBox kDrivesBox{9, 22, 28, 11, 2, 10, 7, 8};
constexpr PickerBox kDirectoriesBox{3, 19, 34, 40, 2, 10, 7, 8};
constexpr PickerBox kFilesBox{3, 19, 55, 14, 2, 10, 7, 8};
constexpr std::size_t kListedName = 12;

std::string S(char c, std::size_t n = 1) {
  return std::string(n, c);
}

PickerItems ItemsOf(const std::vector<std::string>& items) {
  return [&items](int n) {
    return n >= 1 && n <= static_cast<int>(items.size()) ? &items[static_cast<std::size_t>(n - 1)]
                                                         : nullptr;
  };
}

// The items there are, up to `most`.
int RowsOf(const PickerItems& items, int most) {
  int rows = 0;
  while (rows < most && items(rows + 1)) ++rows;
  return rows;
}

}  // namespace

// One list in its box: the item on the box's first row and the highlighted row, both from 1.
struct PageEditor::PickerView {
  const PickerItems& items;
  const PickerBox& box;
  int rows;  // the box's rows: the items, at most box.most_rows
  int first = 1;
  int highlighted = 1;

  bool Has(int n) const { return items(n) != nullptr; }
  int Chosen() const { return first + highlighted - 1; }
  const std::string& Item(int n) const { return *items(n); }
  bool OnItems(const kit::MouseCell& m) const {
    return m.column >= box.left - 1 && m.column <= box.left + box.width && m.row >= box.top &&
           m.row <= box.top + rows - 1;
  }
};

// Held on a scroll arrow, the list first waits 3 ticks twice, then moves a step each tick.
class PageEditor::ArrowRepeat {
 public:
  void Wait(kit::Context& k) {
    if (steps_ < kSlowSteps) {
      kit::TickDelay(k, kSlowStepTicks);
    } else {
      // One step a tick, however long the loop around it takes: wait only while the tick of
      // the last step lasts. Reading an unchanged tick count yields, so this costs no CPU.
      while (k.Machine().Peek(pc::bda::kTickCount) == step_tick_) {
      }
    }
    step_tick_ = k.Machine().Peek(pc::bda::kTickCount);
    ++steps_;
  }
  void Reset() { steps_ = 0; }

 private:
  int steps_ = 0;
  std::uint8_t step_tick_ = 0;  // low byte of the tick count at the last step
};

int PageEditor::ListPicker(const PickerItems& items, std::string_view heading,
                           const PickerBox& box) {
  PickerView view{items, box, RowsOf(items, box.most_rows)};
  kit::MouseHide(k_);
  const int save_top = box.top - 1, save_left = box.left - 3, save_bottom = box.top + view.rows + 1,
            save_right = box.left + box.width + 4;
  std::vector<std::uint16_t> saved(
      static_cast<std::size_t>((save_bottom - save_top + 1) * (save_right - save_left + 1)));
  kit::SaveRegion(k_, save_top, save_left, save_bottom, save_right, saved);
  DrawPickerFrame(view, heading);
  DrawPickerRows(view);
  const int chosen = RunPicker(view);
  kit::RestoreRegion(k_, save_top, save_left, save_bottom, save_right, saved);
  kit::WaitForRelease(k_);
  return chosen;
}

void PageEditor::DrawPickerFrame(const PickerView& view, std::string_view heading) {
  const PickerBox& b = view.box;
  const std::size_t width = static_cast<std::size_t>(b.width);
  Shadow(b.top, b.left - 1, b.top + view.rows + 1, b.left + b.width + 4, b.shadow);
  kit::SayRuns(
      k_, b.top - 1, b.left - 3,
      {{S(' ') + kDoubleTopLeft + kDoubleHorizontal + S(kDoubleHorizontal, width - 2) + kTabOpen,
        b.frame},
       {S(kArrowUp), b.arrows},
       {S(kTabClose) + kDoubleTopRight + " ", b.frame}});
  kit::SayRuns(k_, b.top - 1, b.left - 1,
               {{S(kTabOpen) + " " + S(' ', heading.size()) + " " + kTabClose, b.frame}});
  kit::SayRuns(k_, b.top - 1, b.left + 1, {{heading, b.arrows}});
}

// The items in view, the bottom line and the highlight; then the pointer shows. The first
// drawing finds the pointer hidden already, a redraw hides it (see MovePicker).
void PageEditor::DrawPickerRows(const PickerView& view) {
  const PickerBox& b = view.box;
  const std::size_t width = static_cast<std::size_t>(b.width);
  const std::string side = S(' ') + kDarkShade + " ";
  for (int i = 1; i <= view.rows; ++i)
    kit::SayRuns(
        k_, b.top + i - 1, b.left - 3,
        {{side, b.frame}, {Fit(view.Item(view.first + i - 1), width), b.item}, {side, b.frame}});
  kit::SayRuns(
      k_, b.top + view.rows, b.left - 3,
      {{S(' ') + kDoubleBottomLeft + kDoubleHorizontal + S(kDoubleHorizontal, width - 2) + kTabOpen,
        b.frame},
       {S(kArrowDown), b.arrows},
       {S(kTabClose) + kDoubleBottomRight + " ", b.frame}});
  kit::SayRuns(k_, b.top + view.highlighted - 1, b.left - 2,
               {{S(kDarkShade) + kPointerRight, b.arrows},
                {Fit(view.Item(view.Chosen()), width), 0, b.item},
                {S(kPointerLeft) + kDarkShade, b.arrows}});
  kit::MouseShow(k_);
}

// A step down (+1) or up (-1): the highlight moves, at the box's edge the list scrolls, and at
// the list's end nothing is drawn.
void PageEditor::MovePicker(PickerView& view, int step) {
  if (step > 0) {
    if (++view.highlighted > view.rows) {
      ++view.first;
      view.highlighted = view.rows;
    }
    if (!view.Has(view.first + view.rows - 1)) {
      --view.first;
      view.highlighted = view.rows;
      return;
    }
  } else {
    if (--view.highlighted < 1) {
      --view.first;
      view.highlighted = 1;
    }
    if (view.first < 1) {
      view.first = 1;
      view.highlighted = 1;
      return;
    }
  }
  kit::MouseHide(k_);
  DrawPickerRows(view);
}

// Until Enter, Esc, the right button or a click on an item: the item chosen, 0 for none.
int PageEditor::RunPicker(PickerView& view) {
  ArrowRepeat repeat;
  for (;;) {
    const std::optional<pc::KeyCode> key = kit::PollKeyCode(k_);
    if (kit::MousePresent(k_)) {
      const kit::MouseCell m = kit::MouseState(k_);
      const int cell = (m.buttons & 1) ? kit::ReadCell(k_, m.row, m.column) : 0;
      if (m.buttons & 2) return 0;
      if (cell == kArrowUp || cell == kArrowDown) {
        repeat.Wait(k_);
        MovePicker(view, cell == kArrowUp ? -1 : 1);
      } else if ((m.buttons & 1) && view.OnItems(m)) {
        view.highlighted = m.row - view.box.top + 1;
        return view.Chosen();
      } else {
        repeat.Reset();
      }
    }
    if (!key) continue;
    if (key->ch == pc::key::kEnter.ch) return view.Chosen();
    if (key->ch == pc::key::kEsc.ch) return 0;
    if (*key == pc::key::kDown) MovePicker(view, 1);
    if (*key == pc::key::kUp) MovePicker(view, -1);
  }
}

int PageEditor::ApplicationsList() {
  std::vector<std::string> items;
  for (int n = 1; n <= kEntries; ++n) {
    const std::string& title = At(n).title;
    items.push_back(Fit(std::to_string(n), 3) + title + S('.', kTitleWidth - title.size()));
  }
  PickerBox box = kApplicationsBox;
  box.frame = scheme_[kShadowSlot];
  box.arrows = scheme_[kHeadingSlot];
  return ListPicker(ItemsOf(items), "Applications List", box);
}

std::string PageEditor::DriveList() {
  const int highest = kit::HighestDrive(k_);
  const int count = std::max(0, highest - 'A' + 1);
  std::vector<std::string> items(static_cast<std::size_t>(count), std::string(7, ' '));
  std::size_t next = 0;
  for (int letter = 'A'; letter <= highest; ++letter)
    if (kit::DriveSelectable(k_, S(static_cast<char>(letter))))
      items[next++] = S(static_cast<char>(letter)) + " Drive";
  if (count == 0) return {};
  // Many drives would reach past the bottom row: the box moves up to fit.
  PickerBox box = kDrivesBox;
  box.top = std::min(box.top, kScreenRows - 1 - std::min(count, box.most_rows));
  const int choice = ListPicker(ItemsOf(items), "Drives", box);
  return choice ? items[static_cast<std::size_t>(choice - 1)] : std::string();
}

std::string PageEditor::DirectoryList(std::string& drive) {
  // An unreadable drive offers nothing, as the file list does; the entry being edited stays.
  if (drive.empty() || !kit::DriveDirReadable(k_, drive)) return {};
  drive = S(kit::UpperAscii(drive[0])) + ":";
  std::string_view tree = kTreeFileC;
  if (drive != "C:") {
    // An old list of another drive must not be offered if the tree program fails.
    if (kit::FileExists(k_, std::string(kTreeFile))) k_.Files().Delete(kTreeFile);
    kit::RunCommand(k_, "TAVOTREE", {drive + std::string(kTreeFile)});
    tree = kTreeFile;
  }
  if (!kit::FileExists(k_, std::string(tree))) return {};
  TreeList lines(k_.Files(), tree, drive);
  if (!lines.Line(1)) return {};
  const int choice =
      ListPicker([&lines](int n) { return lines.Line(n); }, "Directory List", kDirectoriesBox);
  return choice ? *lines.Line(choice) : std::string();
}

std::string PageEditor::FileList(const std::string& directory, std::string& drive) {
  if (drive.empty() || !kit::DriveDirReadable(k_, drive)) return {};
  const std::string letter = S(drive[0]);
  const std::string pattern = directory.substr(0, 3) == "   "
                                  ? letter + ":\\*.*"
                                  : letter + ":\\" + kit::TrimRight(directory) + "\\*.*";
  const int count = kit::CountMatchingFiles(k_, pattern);
  if (count < 1) return {};
  std::vector<std::string> names(static_cast<std::size_t>(count) + 1, S(' ', kListedName));
  names[0] = pattern;
  kit::ListMatchingFiles(k_, names);
  names.erase(names.begin());
  const int choice = ListPicker(ItemsOf(names), "File List", kFilesBox);
  return choice ? names[static_cast<std::size_t>(choice - 1)] : std::string();
}

}  // namespace pageedit
