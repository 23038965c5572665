// SPDX-License-Identifier: MIT
#include "kit/console/files.h"
#include "kit/dosfile/dosfile.h"
#include "phone/modem/modem.h"

namespace phone {

void LoadModemSettings(kit::Context& k, ModemSettings& modem) {
  if (!kit::FileExists(k, std::string(kModemFileName))) {
    modem = ModemSettings{};
    return;
  }
  kit::FileTable& files = k.Files();
  files.Open(1, kModemFileName, kit::FileMode::kInput);
  for (std::string* item : {&modem.port, &modem.baud, &modem.prefix, &modem.suffix, &modem.reset})
    *item = files.ReadItem(1);
  files.Close(1);
}

void SaveModemSettings(kit::Context& k, const ModemSettings& modem) {
  const auto needs_quotes = [](const std::string& item) {
    return item.find(',') != std::string::npos ||
           (!item.empty() && (item.front() == ' ' || item.back() == ' '));
  };
  kit::FileTable& files = k.Files();
  constexpr int kFile = 4;
  files.Open(kFile, kModemFileName, kit::FileMode::kOutput);
  for (const std::string* item :
       {&modem.port, &modem.baud, &modem.prefix, &modem.suffix, &modem.reset}) {
    if (needs_quotes(*item))
      files.WriteQuoted(kFile, {*item});
    else
      files.WriteText(kFile, *item);
  }
  files.Close(kFile);
}

}  // namespace phone
