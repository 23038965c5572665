// SPDX-License-Identifier: MIT
#include "kit/console/printer.h"

#include "kit/context/context.h"
#include "pc/machine.h"

namespace kit {
namespace {

constexpr int kLpt1 = 0;
constexpr int kPrinterWidth = 80;
constexpr char kCr = '\r', kLf = '\n';

// One byte through int 17h; false (after the error policy had its say) when it was not taken.
bool Send(Context& k, char c) {
  using namespace pc::printer_status;
  const std::uint8_t status =
      k.Machine().Printer().PrintCharacter(kLpt1, static_cast<std::uint8_t>(c));
  if (status & kOutOfPaper)
    k.Fail(ServiceError(err::kOutOfPaper, "Out of paper: LPT1"));
  else if (status & kTimeOut)
    k.Fail(ServiceError(err::kDeviceTimeout, "Device timeout: LPT1"));
  else if (status & kIoError)
    k.Fail(ServiceError(err::kDeviceFault, "Device fault: LPT1"));
  else
    return true;
  return false;
}

bool Emit(Context& k, std::string_view text) {
  int& column = k.console.printer_column;
  for (char c : text) {
    if (column >= kPrinterWidth) {  // the line was filled: this output starts a new one
      if (!Send(k, kCr) || !Send(k, kLf)) return false;
      column = 0;
    }
    if (!Send(k, c)) return false;
    column = c == kCr ? 0 : column + 1;
  }
  return true;
}

}  // namespace

void PrintText(Context& k, std::string_view text) {
  Emit(k, text);
}

void PrintLine(Context& k, std::string_view text) {
  if (!Emit(k, text) || !Send(k, kCr) || !Send(k, kLf)) return;
  k.console.printer_column = 0;
}

}  // namespace kit
