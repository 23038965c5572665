// SPDX-License-Identifier: MIT
#include "kit/console/numbers.h"
#include "kit/dosfile/dosfile.h"
#include "kit/files/file_table.h"
#include "phone/modem/modem.h"

namespace phone {

// Reads and writes the five modem settings as a plain sequence of items. The file carries no
// names, so both functions must list the members in the same order: port, baud, prefix, suffix,
// reset.
void LoadModemSettings(kit::Context& k, ModemSettings& modem) {
  if (!kit::FileExists(k, std::string(kModemFileName))) {
    modem = ModemSettings{};
    return;
  }
  kit::FileTable& files = k.Files();
  kit::OpenedFile file(files, kModemFileName, kit::FileMode::kInput);
  for (std::string* item : {&modem.port, &modem.baud, &modem.prefix, &modem.suffix, &modem.reset})
    *item = files.ReadItem(*file);
  file.Close();
}

void SaveModemSettings(kit::Context& k, const ModemSettings& modem) {
  // A prefix such as "ATDT9," needs quotes for its comma. The empty test guards front and back,
  // which must not be called on an empty string.
  const auto needs_quotes = [](const std::string& item) {
    return item.find(',') != std::string::npos ||
           (!item.empty() && (item.front() == ' ' || item.back() == ' '));
  };
  kit::FileTable& files = k.Files();
  const kit::HistoryOperation saving(files, "modem settings");
  kit::OpenedFile file(files, kModemFileName, kit::FileMode::kOutput);
  for (const std::string* item :
       {&modem.port, &modem.baud, &modem.prefix, &modem.suffix, &modem.reset})
    files.WriteText(*file, needs_quotes(*item) ? kit::QuotedLine({*item}) : *item);
  file.Close();
}

}  // namespace phone
