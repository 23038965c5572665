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
#include "kit/mouse/mouse.h"
#include "kit/region/region.h"
#include "pageedit/program.h"
#include "pc/bios_data.h"
#include "pc/machine.h"

namespace pageedit {
namespace {

constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC',
               kHorizontal = '\xCD', kOpenTab = '\xB5', kCloseTab = '\xC6', kSide = '\xB2',
               kUpArrow = '\x18', kDownArrow = '\x19', kPointerRight = '\x10',
               kPointerLeft = '\x11';
// Held on a scroll arrow, the list first waits 3 ticks twice, then moves a step each tick.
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

}  // namespace

int PageEditor::ListPicker(const std::vector<std::string>& items, std::string_view heading,
                           const PickerBox& b) {
  const int count = static_cast<int>(items.size());
  const int rows = std::min(count, b.most_rows);
  const std::size_t w = static_cast<std::size_t>(b.width);
  const int T = b.top, L = b.left, W = b.width;
  kit::MouseHide(k_);
  int h = 1, f = 1;
  const int save_top = T - 1, save_left = L - 3, save_bottom = T + rows + 1, save_right = L + W + 4;
  std::vector<std::uint16_t> saved(
      static_cast<std::size_t>((save_bottom - save_top + 1) * (save_right - save_left + 1)));
  kit::SaveRegion(k_, save_top, save_left, save_bottom, save_right, saved);
  Shadow(T, L - 1, T + rows + 1, L + W + 4, b.shadow);
  const std::string arrow_up = S(kUpArrow), arrow_down = S(kDownArrow);
  SayPieces(T - 1, L - 3,
            {{S(' ') + kTopLeft + kHorizontal + S(kHorizontal, w - 2) + kOpenTab, b.frame},
             {arrow_up, b.arrows},
             {S(kCloseTab) + kTopRight + " ", b.frame}});
  SayPieces(T - 1, L - 1,
            {{S(kOpenTab) + " " + S(' ', heading.size()) + " " + kCloseTab, b.frame}});
  SayPieces(T - 1, L + 1, {{heading, b.arrows}});
  const std::string side = S(' ') + kSide + " ";
  // The first drawing finds the pointer hidden already; a redraw hides it (see move_down).
  const auto draw_window = [&] {
    for (int i = 1; i <= rows; ++i)
      SayPieces(T + i - 1, L - 3,
                {{side, b.frame},
                 {Fit(items[static_cast<std::size_t>(f + i - 2)], w), b.item},
                 {side, b.frame}});
    SayPieces(T + rows, L - 3,
              {{S(' ') + kBottomLeft + kHorizontal + S(kHorizontal, w - 2) + kOpenTab, b.frame},
               {arrow_down, b.arrows},
               {S(kCloseTab) + kBottomRight + " ", b.frame}});
    SayPieces(T + h - 1, L - 2,
              {{S(kSide) + kPointerRight, b.arrows},
               {Fit(items[static_cast<std::size_t>(f + h - 2)], w), 0, b.item},
               {S(kPointerLeft) + kSide, b.arrows}});
    kit::MouseShow(k_);
  };
  const auto move_down = [&] {
    if (++h > rows) {
      ++f;
      h = rows;
    }
    if (f + rows - 1 > count) {
      --f;
      h = rows;
      return;
    }
    kit::MouseHide(k_);
    draw_window();
  };
  const auto move_up = [&] {
    if (--h < 1) {
      --f;
      h = 1;
    }
    if (f < 1) {
      f = 1;
      h = 1;
      return;
    }
    kit::MouseHide(k_);
    draw_window();
  };
  draw_window();

  int result = 0, repeat = 0;
  std::uint8_t step_tick = 0;  // low byte of the tick count at the last arrow step
  for (bool done = false; !done;) {
    const std::string key = kit::PollKey(k_);
    if (kit::MousePresent(k_)) {
      const kit::MouseCell m = kit::MouseState(k_);
      const int cell = (m.buttons & 1) ? kit::ReadCell(k_, m.row, m.column) : 0;
      if (m.buttons & 2) {
        break;
      } else if (cell == kUpArrow || cell == kDownArrow) {
        if (repeat < kSlowSteps) {
          kit::TickDelay(k_, kSlowStepTicks);
        } else {
          // One step a tick, however long the loop around it takes: wait only while the tick
          // of the last step lasts. Reading an unchanged tick count yields, so this costs no CPU.
          while (k_.Machine().Peek(pc::bda::kTickCount) == step_tick) {
          }
        }
        step_tick = k_.Machine().Peek(pc::bda::kTickCount);
        ++repeat;
        cell == kUpArrow ? move_up() : move_down();
      } else if ((m.buttons & 1) && m.column >= L - 1 && m.column <= L + W && m.row >= T &&
                 m.row <= T + rows - 1) {
        h = m.row - T + 1;
        result = f + h - 1;
        break;
      } else {
        repeat = 0;
      }
    }
    if (key == "\r") {
      result = f + h - 1;
      done = true;
    } else if (key == "\x1B") {
      done = true;
    } else if (key == kit::KeyText(pc::key::kDown)) {
      move_down();
    } else if (key == kit::KeyText(pc::key::kUp)) {
      move_up();
    }
  }
  kit::RestoreRegion(k_, save_top, save_left, save_bottom, save_right, saved);
  kit::WaitForRelease(k_);
  return result;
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
  return ListPicker(items, "Applications List", box);
}

void PageEditor::DriveList() {
  const int highest = kit::HighestDrive(k_);
  const int count = std::max(0, highest - 'A' + 1);
  std::vector<std::string> items(static_cast<std::size_t>(count), std::string(7, ' '));
  std::size_t next = 0;
  for (int letter = 'A'; letter <= highest; ++letter)
    if (kit::DriveSelectable(k_, S(static_cast<char>(letter))) == -1)
      items[next++] = S(static_cast<char>(letter)) + " Drive";
  picked_.clear();
  if (count == 0) return;
  // Many drives would reach past the bottom row: the box moves up to fit.
  PickerBox box = kDrivesBox;
  box.top = std::min(box.top, kScreenRows - 1 - std::min(count, box.most_rows));
  if (const int choice = ListPicker(items, "Drives", box))
    picked_ = items[static_cast<std::size_t>(choice - 1)];
}

void PageEditor::DirectoryList(std::string& drive) {
  // An unreadable drive offers nothing, as the file list does; the entry being edited stays.
  if (drive.empty() || kit::DriveDirReadable(k_, drive) != -1) return;
  drive = S(kit::UpperAscii(drive[0])) + ":";
  std::string_view tree = kTreeFileC;
  if (drive != "C:") {
    // An old list of another drive must not be offered if the tree program fails.
    if (kit::FileExists(k_, std::string(kTreeFile)) == -1) k_.Files().Delete(kTreeFile);
    kit::RunCommand(k_, "TAVOTREE", {drive + std::string(kTreeFile)});
    tree = kTreeFile;
  }
  const std::vector<std::string> lines = TreeLines(tree, drive);
  if (lines.empty()) return;
  if (const int choice = ListPicker(lines, "Directory List", kDirectoriesBox))
    picked_ = lines[static_cast<std::size_t>(choice - 1)];
}

// The tree file's lines up to its end or an empty line, only those of `drive` ("X:").
std::vector<std::string> PageEditor::TreeLines(std::string_view tree_file, std::string_view drive) {
  std::vector<std::string> lines;
  if (kit::FileExists(k_, std::string(tree_file)) != -1) return lines;
  kit::FileTable& files = k_.Files();
  kit::OpenedFile f(files, tree_file, kit::FileMode::kInput);
  const std::string prefix = std::string(drive) + "\\";
  while (!files.EndOfFile(*f)) {
    std::string line = files.ReadWholeLine(*f);
    if (line.empty()) break;
    if (kit::UpperAscii(line.substr(0, prefix.size())) == prefix) lines.push_back(std::move(line));
  }
  f.Close();
  return lines;
}

void PageEditor::FileList(const std::string& directory, std::string& drive) {
  if (drive.empty() || kit::DriveDirReadable(k_, drive) != -1) return;
  const std::string letter = S(drive[0]);
  const std::string pattern = directory.substr(0, 3) == "   "
                                  ? letter + ":\\*.*"
                                  : letter + ":\\" + TrimRight(directory) + "\\*.*";
  const int count = kit::CountMatchingFiles(k_, pattern);
  if (count < 1) return;
  std::vector<std::string> names(static_cast<std::size_t>(count) + 1, S(' ', kListedName));
  names[0] = pattern;
  kit::ListMatchingFiles(k_, names);
  names.erase(names.begin());
  picked_.clear();
  if (const int choice = ListPicker(names, "File List", kFilesBox))
    picked_ = names[static_cast<std::size_t>(choice - 1)];
}

}  // namespace pageedit
