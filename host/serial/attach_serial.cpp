#include "host/serial/attach_serial.h"

#include <memory>
#include <string>

#include "host/serial/tty_serial.h"

namespace host {

void AttachSerial(pc::Machine& machine, const Settings& settings) {
  const std::string lock_dir = settings.Get("serial", "lockdir", "/var/lock");
  for (int com = 1; com <= 4; ++com) {
    const std::string key = "com" + std::to_string(com);
    const std::string device = settings.Get("serial", key, "/dev/ttyS" + std::to_string(com - 1));
    machine.SerialPort(com).SetBackend(
        device.empty() ? nullptr : std::make_unique<TtySerial>(device, lock_dir));
  }
}

}  // namespace host
