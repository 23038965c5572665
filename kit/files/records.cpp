#include "kit/files/records.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace kit {
namespace {

constexpr std::uint64_t kMoveBlock = 1 << 20;

// Holds the signals that end a program from outside for its lifetime.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

std::error_code Error(int e) {
  return {e, std::generic_category()};
}

}  // namespace

std::error_code DeleteRecord(int fd, std::uint64_t record, std::uint64_t count,
                             std::uint64_t record_length) {
  if (record < 1 || record > count || record_length == 0) return Error(EINVAL);
  const HeldSignals held;
  const std::uint64_t end = count * record_length;
  std::uint64_t to = (record - 1) * record_length;
  std::uint64_t from = to + record_length;
  std::vector<char> block(static_cast<std::size_t>(std::min(kMoveBlock, end - from + 1)));
  while (from < end) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), end - from));
    ssize_t got;
    do got = ::pread(fd, block.data(), want, static_cast<off_t>(from));
    while (got < 0 && errno == EINTR);
    if (got < 0) return Error(errno);
    if (got == 0) break;  // a short last record: what there is has moved
    for (ssize_t put_total = 0; put_total < got;) {
      const ssize_t put =
          ::pwrite(fd, block.data() + put_total, static_cast<std::size_t>(got - put_total),
                   static_cast<off_t>(to) + put_total);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return Error(put < 0 ? errno : ENOSPC);
      put_total += put;
    }
    from += static_cast<std::uint64_t>(got);
    to += static_cast<std::uint64_t>(got);
  }
  if (::ftruncate(fd, static_cast<off_t>((count - 1) * record_length)) != 0) return Error(errno);
  return {};
}

}  // namespace kit
