// SPDX-License-Identifier: MIT
#pragma once
// Dialing the highlighted number through a Hayes-compatible modem (F1) and the box that edits
// the five modem settings of MODEM.DAT (F2).
#include <string_view>

#include "kit/context/context.h"
#include "kit/frame/frame.h"
#include "phone/colours.h"
#include "phone/modem_settings.h"
#include "phone/serial/serial_driver.h"

namespace phone {

inline constexpr std::string_view kModemFileName = "MODEM.DAT";

// At start-up: the five items of MODEM.DAT, or the defaults when there is no such file.
void LoadModemSettings(kit::Context& k, ModemSettings& modem);
// The five items, one a line. An item that ReadItem would cut at a comma or strip of its blanks
// goes out in double quotes, so it reads back as it was; every other item keeps its bytes.
void SaveModemSettings(kit::Context& k, const ModemSettings& modem);

// Resets the modem, dials the number without its leading and trailing blanks, waits for a key
// and hangs up. A modem that answers neither reset with "OK" ends the program (kit::ProgramEnd);
// the driver's close-all puts the port back.
void DialNumber(kit::Context& k, const kit::ColourScheme& scheme, SerialDriver& serial,
                const ModemSettings& modem, std::string_view number);

// The settings box: F1 (or a click on "(F1)") saves all five values into MODEM.DAT, F2 or Esc
// (or "(F2)") puts every value back as it was.
void EditModemSettings(kit::Context& k, const kit::ColourScheme& scheme, ModemSettings& modem);

}  // namespace phone
