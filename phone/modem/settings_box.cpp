// SPDX-License-Identifier: MIT
#include <array>
#include <optional>
#include <string>

#include "kit/console/commands.h"
#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/draw/draw.h"
#include "kit/editfield/editfield.h"
#include "kit/editline/exit_codes.h"
#include "kit/mouse/mouse.h"
#include "kit/region/region.h"
#include "phone/modem/modem.h"
#include "phone/records.h"

namespace phone {
namespace {

constexpr std::uint8_t kValueAttribute = 0x70;  // 0 on 7, while editing and after
constexpr std::uint8_t kShadow = 0x08;
constexpr int kValueColumn = 18;

struct BoxField {
  int row;
  std::string_view label;
  bool numeric;
  bool upper_case;
  std::size_t width;  // 0: as long as the value
  std::string_view hint;
  std::string_view refused = {};  // typed characters refused with a beep
};
constexpr std::array<BoxField, 5> kFields{{
    {9, " CommPort:", true, false, 0, "    (1 to 4) Only"},
    {11, "Baud Rate:", true, false, 0, "    (300/1200/2400/9600)"},
    // MODEM.DAT quotes a text with a comma, and a quoted item cannot hold a double quote.
    {13, "   Prefix:", false, true, 50, "", "\""},
    {15, "   Suffix:", false, true, 50, "", "\""},
    {17, "    Reset:", false, true, 25, "", "\""},
}};
constexpr std::size_t kPort = 0, kBaud = 1, kReset = 4;
// The box's inside ends at column 74; a value and its hint stay within it.
constexpr int kInsideLast = 74;
constexpr int kMessageRow = 8, kMessageColumn = 7;
constexpr std::size_t kMessageWidth = kInsideLast - kMessageColumn + 1;

// How long a value read from MODEM.DAT may be shown before its hint.
std::size_t Room(const BoxField& f) {
  return static_cast<std::size_t>(kInsideLast - kValueColumn + 1) - f.hint.size();
}

void Plain(kit::Context& k) {
  kit::SetColour(k, kit::kPlainText);
}

void DrawField(kit::Context& k, const BoxField& f, const std::string& value) {
  Plain(k);
  kit::Say(k, f.row, 8, f.label);
  kit::SetColour(k, kit::kInverseText);
  kit::Say(k, f.row, kValueColumn, value);
  Plain(k);
  kit::PutText(k, f.hint);
}

// The title row's two commands; true saves.
constexpr std::array<kit::Command<bool>, 2> kSaveOrAbort{
    {{7, 40, "(F1)", true}, {7, 53, "(F2)", false}}};

// The command the pointer rests on when a field edit ended, if any.
std::optional<bool> PointerCommand(kit::Context& k) {
  const kit::MousePixels m = kit::MouseRaw(k);
  const auto [row, column] = kit::CellAtPixel(m.x_px, m.y_px);
  return kit::CommandAt(kSaveOrAbort, row, column);
}

// MODEM.DAT from the edited values; empty when saved, else what failed. The edited values stay
// as they are, so a failed save can be tried again.
std::string SaveSettings(kit::Context& k, ModemSettings& modem) {
  ModemSettings saved = modem;
  for (std::string* v : {&saved.prefix, &saved.suffix, &saved.reset}) *v = TrimBlanks(*v);
  try {
    SaveModemSettings(k, saved);
  } catch (const kit::ServiceError& e) {
    k.Files().CloseAll();  // after a failed write: drops the temporary, the old file stays
    return e.what();
  }
  modem = saved;
  return {};
}

}  // namespace

void EditModemSettings(kit::Context& k, const kit::ColourScheme& scheme, ModemSettings& modem) {
  kit::WaitForRelease(k);
  kit::MouseHide(k);
  kit::SetColour(k, scheme[kKey], 0);
  kit::PaintRegion(k, 7, 7, 19, 77, kShadow);
  kit::DrawBox(k, 6, 5, 18, 75, kit::BoxLines::kDouble);
  kit::SetColour(k, scheme[kTitle], 0);
  kit::Say(k, 7, 15, "Edit Modem Parms.        ");
  const kit::CommandColours keys{7, 0, scheme[kWarning], 0};
  kit::DrawCommand(k, kSaveOrAbort[0], keys);
  kit::PutText(k, " = Save  ");
  kit::DrawCommand(k, kSaveOrAbort[1], keys);
  kit::PutText(k, " = Abort");
  kit::SetColour(k, scheme[kKey], 0);
  kit::Say(k, 8, 15, std::string(50, '-'));

  const ModemSettings kept = modem;
  std::array<std::string*, 5> values{&modem.port, &modem.baud, &modem.prefix, &modem.suffix,
                                     &modem.reset};
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (kFields[i].width)
      values[i]->resize(kFields[i].width, ' ');  // a fixed-length field
    else if (values[i]->size() > Room(kFields[i]))
      values[i]->resize(Room(kFields[i]));  // a hand-made MODEM.DAT never overruns the box
    DrawField(k, kFields[i], *values[i]);
  }
  kit::MouseShow(k);

  bool save = false;
  std::size_t field = kPort;
  for (;;) {
    const BoxField& f = kFields[field];
    std::string& value = *values[field];
    const int exit_code = kit::EditField(k, value,
                                         {.row = f.row,
                                          .column = kValueColumn,
                                          .style = {.numeric = f.numeric,
                                                    .upper_case = f.upper_case,
                                                    .exit_attribute = kValueAttribute,
                                                    .edit_attribute = kValueAttribute,
                                                    .refused = f.refused}})
                              .exit_code;
    // A click ends the field; the next one must not take the still-held button as a new one.
    if (exit_code >= kit::exit_code::kLeftClick) kit::WaitForRelease(k);
    if (field == kPort || field == kBaud) {
      const double v = kit::NumberValue(value);
      const bool bad = field == kPort ? v < 1 || v > 4 : v < 300 || v > 9600;
      if (bad) {
        kit::Beep(k);
        // A longer value from a hand-made MODEM.DAT leaves no stale cells after the hint.
        Plain(k);
        kit::Say(k, f.row, kValueColumn, std::string(value.size() + f.hint.size(), ' '));
        value = field == kPort ? "1" : "1200";
        DrawField(k, f, value);
        continue;
      }
    }
    const std::optional<bool> clicked = PointerCommand(k);
    if (clicked == false) break;
    if (clicked == true || exit_code == kit::exit_code::F(1)) {
      // A save that failed keeps the box open with the values as edited, and says why.
      if (const std::string failure = SaveSettings(k, modem); !failure.empty()) {
        kit::SetColour(k, scheme[kWarning], 0);
        std::string text = "Not saved: " + failure;
        text.resize(kMessageWidth, ' ');
        kit::Say(k, kMessageRow, kMessageColumn, text);
        continue;
      }
      save = true;
      break;
    }
    if (exit_code == kit::exit_code::F(2) || exit_code == kit::exit_code::kEsc) break;
    if (exit_code == kit::exit_code::kLeft || exit_code == kit::exit_code::kUp)
      field = field == kPort ? kReset : field - 1;
    else
      field = field == kReset ? kPort : field + 1;
  }

  if (!save) modem = kept;
  kit::WaitForRelease(k);
  kit::MouseHide(k);
}

}  // namespace phone
