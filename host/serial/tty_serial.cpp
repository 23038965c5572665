// SPDX-License-Identifier: MIT
#include "host/serial/tty_serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "host/threads/device_thread.h"

namespace host {
namespace {

// Ties a UART to a host terminal device. Open takes the lock file, opens the device in raw mode
// and starts one reader thread, which outlives Close and serves later opens until the destructor
// stops it. The program's calls and the reader share the descriptor, the UART pointer and a
// generation number under one mutex, and a byte on a pipe gets the reader out of its poll when
// these change. Received bytes pass from the reader to the UART with the mutex released; Transmit
// writes straight to the device.
struct Speed {
  long bps;
  speed_t code;
};
// Must stay in ascending order: SpeedCode keeps the last entry that fits.
constexpr std::array<Speed, 15> kSpeeds{{{50, B50},
                                         {75, B75},
                                         {110, B110},
                                         {150, B150},
                                         {300, B300},
                                         {600, B600},
                                         {1200, B1200},
                                         {1800, B1800},
                                         {2400, B2400},
                                         {4800, B4800},
                                         {9600, B9600},
                                         {19200, B19200},
                                         {38400, B38400},
                                         {57600, B57600},
                                         {115200, B115200}}};

// The fastest standard rate not above the one asked for (a divisor gives odd rates).
speed_t SpeedCode(long bps) {
  // Rates below 50, zero included, keep this slowest entry. 14400 reaches 9600 but not 19200, so
  // it becomes B9600.
  speed_t code = kSpeeds.front().code;
  for (const Speed& s : kSpeeds)
    if (s.bps <= bps) code = s.code;
  return code;
}

// With a null line the device keeps its current speed, with the eight data bits and no parity that
// cfmakeraw sets.
void MakeRaw(int fd, const pc::LineSettings* line) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  ::cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;  // no modem-status handshake: the driver asks for none
  t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  if (line) {
    static constexpr tcflag_t kSize[] = {CS5, CS6, CS7, CS8};
    // The code below only sets bits, so earlier parity or a second stop bit would survive without
    // this.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CMSPAR);
    // 7 data bits give index 2, CS7; the clamp keeps other values inside the table.
    t.c_cflag |= kSize[std::clamp(line->data_bits, 5, 8) - 5];
    if (line->stop_bits == 2) t.c_cflag |= CSTOPB;
    switch (line->parity) {
      case pc::Parity::kNone:
        break;
      case pc::Parity::kOdd:
        t.c_cflag |= PARENB | PARODD;
        break;
      case pc::Parity::kEven:
        t.c_cflag |= PARENB;
        break;
      case pc::Parity::kMark:
        // CMSPAR makes the parity bit constant: mark with PARODD, space without it.
        t.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
      case pc::Parity::kSpace:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    ::cfsetspeed(&t, SpeedCode(line->speed));
  }
  ::tcsetattr(fd, TCSANOW, &t);  // a pty ignores the speed
}

}  // namespace

TtySerial::TtySerial(std::filesystem::path device, std::filesystem::path lock_dir)
    : device_(std::move(device)), lock_dir_(std::move(lock_dir)) {}

TtySerial::~TtySerial() {
  Close();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  Wake();
  // The pipe may be closed only after the join, since the reader polls it until it sees stopping_.
  if (reader_.joinable()) reader_.join();
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
}

bool TtySerial::Open(pc::Uart& uart) {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) return true;
  // Taken before the device is touched; each failure below must release it again.
  if (!lock_.Acquire(lock_dir_, device_)) return false;  // another program has the line
  const int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 || !::isatty(fd)) {
    if (fd >= 0) ::close(fd);
    lock_.Release();
    return false;
  }
  MakeRaw(fd, nullptr);
  // Made once and kept for later opens. It is non-blocking so that the reader's drain loop ends
  // when the pipe is empty.
  if (wake_[0] < 0 && ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(fd);
    lock_.Release();
    return false;
  }
  fd_ = fd;
  ++generation_;
  uart_ = &uart;
  if (!reader_.joinable()) reader_ = StartDeviceThread([this] { ReadLoop(); });
  Wake();
  return true;
}

void TtySerial::Close() {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  ::close(fd_);  // drops DTR where the device has it (HUPCL): the modem hangs up
  fd_ = -1;
  // The next open can get the same descriptor number, so the reader compares this number too.
  ++generation_;
  lock_.Release();
  Wake();
}

void TtySerial::SetLineSettings(const pc::LineSettings& settings) {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) MakeRaw(fd_, &settings);
}

void TtySerial::SetModemControl(bool dtr, bool rts) {
  std::lock_guard lock(mutex_);
  int lines = 0;
  if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &lines) != 0) return;  // a pty has no such lines
  lines = dtr ? lines | TIOCM_DTR : lines & ~TIOCM_DTR;
  lines = rts ? lines | TIOCM_RTS : lines & ~TIOCM_RTS;
  ::ioctl(fd_, TIOCMSET, &lines);
}

bool TtySerial::TransmitReady() {
  std::lock_guard lock(mutex_);
  // A closed port counts as ready and Transmit drops the byte, so a program waiting to send is not
  // held up.
  if (fd_ < 0) return true;
  pollfd p{fd_, POLLOUT, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT);
}

void TtySerial::Transmit(std::uint8_t byte) {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  while (::write(fd_, &byte, 1) < 0 && errno == EINTR) continue;
}

void TtySerial::Wake() {
  if (wake_[1] < 0) return;
  const char c = 0;
  [[maybe_unused]] const ssize_t n = ::write(wake_[1], &c, 1);  // full pipe: already woken
}

void TtySerial::ReadLoop() {
  unsigned hung_up = 0;  // generation whose device reported a hang-up: not polled again
  for (;;) {
    int fd;
    unsigned generation;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      fd = fd_;
      generation = generation_;
    }
    std::array<pollfd, 2> fds{{{wake_[0], POLLIN, 0}, {fd, POLLIN, 0}}};
    // A hung-up device would make poll return at once, over and over; without it the thread sleeps
    // on the pipe until the generation changes.
    const nfds_t count = fd >= 0 && generation != hung_up ? 2 : 1;
    if (::poll(fds.data(), count, -1) < 0) continue;
    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (::read(wake_[0], drain, sizeof drain) > 0) continue;
    }
    if (count < 2 || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    std::array<std::uint8_t, 512> buffer;
    ssize_t got;
    pc::Uart* uart;
    {
      std::lock_guard lock(mutex_);
      // The poll ran without the mutex. Checking and reading under one lock keeps Close from
      // closing the descriptor in between.
      if (fd_ != fd || generation_ != generation) continue;  // closed meanwhile
      got = ::read(fd, buffer.data(), buffer.size());
      uart = uart_;
    }
    if (got > 0) {
      uart->Receive({buffer.data(), static_cast<std::size_t>(got)});  // takes the interrupt lock
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      hung_up = generation;  // the far end went away; wait for the next open
    }
  }
}

}  // namespace host
