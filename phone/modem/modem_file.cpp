#include "kit/dosfile/dosfile.h"
#include "phone/modem/modem.h"

namespace phone {

void LoadModemSettings(kit::Context& k, ModemSettings& modem) {
  if (kit::FileExists(k, std::string(kModemFileName)) != -1) {
    modem = ModemSettings{};
    return;
  }
  kit::FileTable& files = k.Files();
  files.Open(1, kModemFileName, kit::FileMode::kInput);
  for (std::string* item : {&modem.port, &modem.baud, &modem.prefix, &modem.suffix, &modem.reset})
    *item = files.ReadItem(1);
  files.Close(1);
}

}  // namespace phone
