// SPDX-License-Identifier: MIT
#include "pc/printer.h"

#include "pc/machine.h"

namespace pc {
namespace {

using namespace printer_status;

std::uint8_t StatusOf(PrinterState state) {
  switch (state) {
    case PrinterState::kReady:
      return kNotBusy | kSelected;
    case PrinterState::kOffLine:
      return kIoError;
    case PrinterState::kOutOfPaper:
      return kOutOfPaper | kIoError;
    case PrinterState::kFault:
      return kSelected | kIoError;
  }
  return kIoError;
}

}  // namespace

bool PrinterBios::Present(int printer) {
  return printer >= 0 && printer < 3 && machine_.PeekWord(bda::kLptBase + 2 * printer) != 0;
}

std::uint8_t PrinterBios::Status(int printer) {
  if (!Present(printer)) return kTimeOut;
  if (printer != 0 || !sink_) return StatusOf(PrinterState::kOffLine);
  machine_.NoteWatching();  // a printer that is not ready may become ready without input
  return StatusOf(sink_->State(machine_.Now()));
}

std::uint8_t PrinterBios::PrintCharacter(int printer, std::uint8_t c) {
  if (!Present(printer)) return kTimeOut;
  if (printer != 0 || !sink_) return StatusOf(PrinterState::kOffLine) | kTimeOut;
  const auto now = machine_.Now();
  const PrinterState state = sink_->State(now);
  // Off line the BIOS waits in vain for the printer; paper out and faults answer at once.
  if (state == PrinterState::kOffLine) return StatusOf(state) | kTimeOut;
  if (state != PrinterState::kReady) return StatusOf(state);
  if (!sink_->Put(c, now)) return StatusOf(PrinterState::kFault);
  machine_.NoteBusy();  // a print run polling the keyboard between lines need not wait
  return kNotBusy | kAcknowledge | kSelected;  // the byte was taken
}

void PrinterBios::Idle() {
  if (sink_) sink_->Idle(machine_.Now());
}

}  // namespace pc
