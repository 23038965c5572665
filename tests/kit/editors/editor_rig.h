// SPDX-License-Identifier: MIT
#pragma once
// A headless machine for the field editors that also records, each time the editor waits and
// the script hands over its next step, the cursor and the pointer as the user would see them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless.h"
#include "kit/context/context.h"
#include "kit/mouse/mouse.h"
#include "pc/machine.h"

namespace tavo_test {

struct SeenAtWait {
  pc::CursorShape shape;
  pc::CursorPosition cursor;  // from 0
  bool pointer_visible;
  std::vector<std::string> rows;         // CP437, row 1 first
  std::vector<std::uint8_t> attributes;  // row after row, 80 a row

  std::string Cells(int row, int column, int n) const {
    return rows[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(column - 1),
                                                          static_cast<std::size_t>(n));
  }
  std::uint8_t Attr(int row, int column) const {
    return attributes[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
  }
};

class RecordingHeadless : public host::Headless {
 public:
  void Idle(pc::Machine& machine, std::optional<std::chrono::milliseconds> until) override {
    if (!ScriptDone()) {
      const pc::ScreenView v = machine.View();
      SeenAtWait s{v.cursor_shape, v.cursor, v.pointer_visible, {}, {}};
      for (int row = 1; row <= 25; ++row) {
        s.rows.push_back(host::ScreenRowCp437(machine, row));
        for (int column = 1; column <= 80; ++column)
          s.attributes.push_back(host::ScreenAttr(machine, row, column));
      }
      seen.push_back(std::move(s));
    }
    Headless::Idle(machine, until);
  }
  std::vector<SeenAtWait> seen;
};

struct EditorRig {
  explicit EditorRig(std::string_view profile = "vga", bool mouse_driver = true)
      : machine(frontend, {*pc::FindProfile(profile), mouse_driver}), k(machine, "") {}

  // Text straight into the active page with one attribute (row, column from 1).
  void Put(int row, int column, std::string_view text, std::uint8_t attribute) {
    const int columns = machine.Video().GetMode().columns;
    pc::Address at = machine.Video().ActivePageBase() +
                     static_cast<pc::Address>(((row - 1) * columns + column - 1) * 2);
    for (char c : text) {
      machine.Poke(at++, static_cast<std::uint8_t>(c));
      machine.Poke(at++, attribute);
    }
  }
  std::string Cells(int row, int column, int n) {
    return host::ScreenRowCp437(machine, row)
        .substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(n));
  }
  std::vector<std::uint8_t> Attrs(int row, int column, int n) {
    std::vector<std::uint8_t> out;
    for (int c = column; c < column + n; ++c) out.push_back(host::ScreenAttr(machine, row, c));
    return out;
  }
  pc::CursorPosition Cursor() {
    return machine.Video().GetCursorPosition(machine.Video().GetMode().active_page);
  }

  RecordingHeadless frontend;
  pc::Machine machine;
  kit::Context k;
};

}  // namespace tavo_test
