#include "host/serial/attach_serial.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "host/serial/dial_command.h"
#include "host/serial/soft_modem.h"
#include "host/serial/tty_serial.h"

namespace host {
namespace {

constexpr std::string_view kSoftModem = "modem";

std::vector<std::string> CommandSetting(const Settings& settings, const std::string& key) {
  try {
    return SplitWords(settings.Get("serial", key));
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error("[serial] " + key + ": " + e.what());
  }
}

}  // namespace

void AttachSerial(pc::Machine& machine, const Settings& settings) {
  const std::string lock_dir = settings.Get("serial", "lockdir", "/var/lock");
  const SoftModem::Commands commands{CommandSetting(settings, "dial"),
                                     CommandSetting(settings, "hangup")};
  for (int com = 1; com <= 4; ++com) {
    const std::string key = "com" + std::to_string(com);
    const std::string device = settings.Get("serial", key, "/dev/ttyS" + std::to_string(com - 1));
    std::unique_ptr<pc::SerialBackend> backend;
    if (device == kSoftModem) {
      if (commands.dial.empty())
        throw std::runtime_error("[serial] " + key + " = modem needs a dial command (dial = ...)");
      backend = std::make_unique<SoftModem>(commands);
    } else if (!device.empty()) {
      backend = std::make_unique<TtySerial>(device, lock_dir);
    }
    machine.SerialPort(com).SetBackend(std::move(backend));
  }
}

}  // namespace host
