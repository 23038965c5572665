// SPDX-License-Identifier: MIT
#pragma once
// A UART's far side on a host serial device (/dev/ttyS0, /dev/ttyACM0, a pty): the device is
// opened and locked while the program has the port programmed, speed and framing follow the
// divisor and line control, DTR and RTS the modem control register, and a reader thread hands
// what arrives to the UART.
#include <filesystem>
#include <mutex>
#include <thread>

#include "host/serial/uucp_lock.h"
#include "pc/uart.h"

namespace host {

class TtySerial final : public pc::SerialBackend {
 public:
  TtySerial(std::filesystem::path device, std::filesystem::path lock_dir);
  ~TtySerial() override;
  TtySerial(const TtySerial&) = delete;
  TtySerial& operator=(const TtySerial&) = delete;

  bool Open(pc::Uart& uart) override;
  void Close() override;
  void SetLineSettings(const pc::LineSettings& settings) override;
  void SetModemControl(bool dtr, bool rts) override;
  bool TransmitReady() override;
  void Transmit(std::uint8_t byte) override;

 private:
  void ReadLoop();
  void Wake();

  const std::filesystem::path device_;
  const std::filesystem::path lock_dir_;
  UucpLock lock_;
  // Guards fd_ and uart_ between the program's thread and the reader; never held while the
  // reader waits for the interrupt lock, so Close under that lock cannot deadlock.
  std::mutex mutex_;
  int fd_ = -1;
  unsigned generation_ = 0;  // a new number for every open, so the reader drops stale reads
  pc::Uart* uart_ = nullptr;
  int wake_[2] = {-1, -1};
  bool stopping_ = false;
  std::thread reader_;
};

}  // namespace host
