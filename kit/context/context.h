// SPDX-License-Identifier: MIT
#pragma once
// The kit's state for one program: everything the classic kit kept in its own data segment.
#include <array>
#include <cstdint>
#include <string>

#include "kit/context/errors.h"
#include "kit/files/file_table.h"
#include "pc/machine.h"

namespace kit {

// The display adapter as VideoDetect tells them apart, in its probing order's codes.
enum class Adapter {
  kUnknown = 0,  // not yet detected
  kMda = 1,
  kHercules = 2,
  kCga = 3,
  kEgaMono = 4,
  kEgaColour = 5,
  kVgaMonoPort = 6,  // a VGA on the monochrome ports
  kVgaColour = 7,
  kMcgaMono = 8,
  kMcgaColour = 9,
  kEgaSwitch6 = 10,      // an EGA whose switches are set to 6
  kVgaMonoDisplay = 11,  // a VGA with a monochrome display on the colour ports
};

// Filled once by VideoDetect.
struct VideoFacts {
  std::uint16_t segment = 0;
  std::uint16_t retrace_port = 0;  // 3DAh on a CGA: every access waits for a retrace
  Adapter adapter = Adapter::kUnknown;
};

// Driver pixels per text cell, set by VideoMetrics.
struct CellSize {
  int width = 8;
  int height = 8;
};

// The field the line editors remember between calls, for their resume modes.
struct RememberedField {
  bool valid = false;
  int row = 0;           // from 1
  int first_column = 0;  // from 1
  int last_column = 0;
  std::uint32_t first_offset = 0;  // screen offsets of the first and last cell, page included
  std::uint32_t last_offset = 0;
  int length = 0;
  std::uint32_t page_base = 0;  // offset of the page the field lies on, from the screen segment
  int page = 0;                 // that page's number, for the cursor
  int cursor_row = 0;           // at the last exit, from 1
  int cursor_column = 0;
  bool insert = false;
  bool upper_case = false;
  std::uint8_t edit_attribute = 0;
  pc::CursorShape saved_shape{};
  int bytes_per_row = 160;
};

// Printing state of the console: colour, text window and the deferred wrap after column 80.
struct ConsoleState {
  int foreground = 7;
  int background = 0;
  int window_top = 1;
  int window_bottom = 25;
  bool wrap_pending = false;
  int printer_column = 0;  // characters on the printer's current line
};

class Context {
 public:
  Context(pc::Machine& machine, std::string command_line)
      : machine_(machine),
        command_line_(std::move(command_line)),
        files_(machine, [this](const ServiceError& e) { Fail(e); }) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  pc::Machine& Machine() { return machine_; }
  const std::string& CommandLine() const { return command_line_; }

  VideoFacts video;
  CellSize cell;
  std::uint8_t mouse_present = 0;  // 255 once a driver answered
  RememberedField field;
  ConsoleState console;

  FileTable& Files() { return files_; }

  // The program's error policy, chosen at start-up.
  void SetErrorPolicy(ErrorPolicy p) { policy_ = p; }
  ErrorPolicy Policy() const { return policy_; }
  // Hand a failure to the policy: returns only under beep-and-go-on.
  void Fail(const ServiceError& e);

 private:
  pc::Machine& machine_;
  std::string command_line_;
  FileTable files_;
  ErrorPolicy policy_ = ErrorPolicy::kEndWithReport;
};

// For its lifetime every failure throws, whatever the program's policy, so that a step over many
// records stops where it failed; the policy comes back after it.
class ThrowingFailures {
 public:
  explicit ThrowingFailures(Context& k) : k_(k), policy_(k.Policy()) {
    k_.SetErrorPolicy(ErrorPolicy::kEndWithReport);
  }
  ~ThrowingFailures() { k_.SetErrorPolicy(policy_); }
  ThrowingFailures(const ThrowingFailures&) = delete;
  ThrowingFailures& operator=(const ThrowingFailures&) = delete;

 private:
  Context& k_;
  ErrorPolicy policy_;
};

}  // namespace kit
