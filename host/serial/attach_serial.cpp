// SPDX-License-Identifier: MIT
#include "host/serial/attach_serial.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "host/serial/dial_command.h"
#include "host/serial/soft_modem.h"
#include "host/serial/tty_serial.h"

namespace host {
namespace {

// Puts a backend behind each of COM1 to COM4 as the [serial] settings say: the software modem, a
// host device or none. AttachSerial and CheckSerialSettings share ModemCommands, so both refuse
// the same settings.
constexpr std::string_view kSoftModem = "modem";

std::vector<std::string> CommandSetting(const Settings& settings, const std::string& key) {
  try {
    return SplitWords(settings.Get("serial", key));
  } catch (const std::invalid_argument& e) {
    // SplitWords knows nothing of settings, so its error is given the key here and becomes the
    // runtime_error callers expect.
    throw std::runtime_error("[serial] " + key + ": " + e.what());
  }
}

std::string PortKey(int com) {
  return "com" + std::to_string(com);
}

std::string Device(const Settings& settings, int com) {
  // COM numbers count from 1 and ttyS devices from 0: COM3 defaults to /dev/ttyS2.
  return settings.Get("serial", PortKey(com), "/dev/ttyS" + std::to_string(com - 1));
}

SoftModem::Commands ModemCommands(const Settings& settings) {
  SoftModem::Commands commands{CommandSetting(settings, "dial"),
                               CommandSetting(settings, "hangup")};
  for (int com = 1; com <= 4; ++com)
    if (Device(settings, com) == kSoftModem && commands.dial.empty())
      throw std::runtime_error("[serial] " + PortKey(com) +
                               " = modem needs a dial command (dial = ...)");
  return commands;
}

}  // namespace

void CheckSerialSettings(const Settings& settings) {
  ModemCommands(settings);
}

void AttachSerial(pc::Machine& machine, const Settings& settings) {
  const std::string lock_dir = settings.Get("serial", "lockdir", "/var/lock");
  // Read before the loop, so a bad command throws while no port has been changed yet.
  const SoftModem::Commands commands = ModemCommands(settings);
  for (int com = 1; com <= 4; ++com) {
    const std::string device = Device(settings, com);
    std::unique_ptr<pc::SerialBackend> backend;
    if (device == kSoftModem) {
      backend = std::make_unique<SoftModem>(commands);
    } else if (!device.empty()) {
      backend = std::make_unique<TtySerial>(device, lock_dir);
    }
    // An empty device name leaves the pointer null, and that is passed on too, so the port ends up
    // without a backend.
    machine.SerialPort(com).SetBackend(std::move(backend));
  }
}

}  // namespace host
