// SPDX-License-Identifier: MIT
#include <string>

#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "phone/modem/modem.h"
#include "phone/records.h"

namespace phone {
namespace {

// Places one call through the serial driver, from opening the port to closing it again. DialNumber
// first makes the modem prove itself with a reset, then sends the dial string, waits for a key or
// mouse button, and sends the same reset again to end the call. Old input is dropped before each
// reset exchange.
constexpr std::uint32_t kReplyWindow = 72;  // ticks per reset attempt to see "OK"
constexpr int kResetAttempts = 2;
constexpr int kLineTimeLimit = 5;  // units of 16 ticks
constexpr int kMessagePause = 40;
constexpr int kHangUpPause = 20;

void Warn(kit::Context& k, const kit::ColourScheme& scheme, std::string_view text) {
  kit::Locate(k, 21, 30);
  kit::SetColour(k, scheme[kWarning], 0);
  kit::PutText(k, text);
}

void DropWaiting(SerialDriver& serial) {
  if (const int waiting = serial.SerialWaiting(); waiting > 0) serial.SerialRead(waiting);
}

// Sends the reset up to twice and gives each try its own window of 72 ticks. The window is checked
// only between reads, so a slow line can stretch a try beyond it.
bool ModemAnswers(SerialDriver& serial, const std::string& reset_command) {
  for (int attempt = 1; attempt <= kResetAttempts; ++attempt) {
    serial.SerialSend(reset_command);
    const std::uint32_t sent_at = serial.SerialTicks();
    // Lines before the "OK" (an echo of the command, other replies) are read past.
    while (serial.TicksSince(sent_at) < kReplyWindow) {
      // Goes back to the clock instead of starting a read, so a silent modem uses up only the
      // window.
      if (serial.SerialWaiting() == 0) continue;
      std::string line;
      serial.SerialReadLine(line, kLineTimeLimit);
      if (line.find("OK") != std::string::npos) return true;
    }
  }
  return false;
}

}  // namespace

void DialNumber(kit::Context& k, const kit::ColourScheme& scheme, SerialDriver& serial,
                const ModemSettings& modem, std::string_view phone_field) {
  kit::MouseHide(k);
  const std::string number = TrimBlanks(phone_field);
  const std::string reset_command = modem.reset + "\r";
  // With the default settings this gives "COM1:1200,N,8,1,128,NON".
  const std::string mode = "COM" + modem.port + ":" + modem.baud + ",N,8,1,128,NON";

  serial.SerialClose();
  serial.SerialOpen(mode);
  if (serial.Status() != serial_status::kOk) {
    Warn(k, scheme, "Sorry, unable to open Comm port");
    serial.SerialDelay(kMessagePause);
    kit::MouseShow(k);
    return;
  }
  // Bytes left from earlier could hold an "OK" and pass for the answer to the reset.
  DropWaiting(serial);
  if (!ModemAnswers(serial, reset_command)) {
    Warn(k, scheme, "WARNING !  Modem Not Recognized ");
    serial.SerialDelay(kMessagePause);
    throw kit::ProgramEnd{};
  }

  kit::Locate(k, 21, 4);
  kit::SetColour(k, kit::kPlainText);
  kit::PutText(k, "Dialing: ");
  kit::SetColour(k, scheme[kBright], 0);
  kit::PutText(k, number);
  kit::SetColour(k, scheme[kWarning], 0);
  kit::PutText(k, "  Please Wait !");
  kit::Locate(k, 21, 45);
  kit::SetColour(k, kit::kPlainText);
  kit::PutText(k, "Press <");
  kit::SetColour(k, scheme[kTitle], 0);
  kit::PutText(k, "ANY-KEY");
  kit::SetColour(k, kit::kPlainText);
  kit::PutText(k, "> to Close Com Port.");

  // With the default settings and the number 555-0100 the modem gets "ATDT555-0100" and a carriage
  // return.
  serial.SerialSend(modem.prefix + number + modem.suffix + "\r");

  kit::MouseShow(k);
  while (kit::PollKey(k).empty() && kit::MouseRaw(k).buttons == 0) continue;
  // Without this, the click that ends the call would still be down when the caller looks at the
  // mouse again.
  kit::WaitForRelease(k);

  DropWaiting(serial);
  serial.SerialSend(reset_command);  // the modem hangs up
  // Gives the modem time to take the reset before the port closes.
  serial.SerialDelay(kHangUpPause);
  serial.SerialClose();
}

}  // namespace phone
