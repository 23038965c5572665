// SPDX-License-Identifier: MIT
#include "kit/dosfile/dosfile.h"

#include <optional>
#include <span>

#include "kit/context/context.h"
#include "pc/machine.h"

namespace kit {
namespace {

// The kit's own data in the machine's memory: the find buffer, which becomes the transfer area,
// and the address the critical-error vector shows while a guard is on.
constexpr std::uint16_t kKitSegment = 0x0900;
constexpr pc::Address kFindBuffer = pc::Linear(kKitSegment, 0x0000);
constexpr std::uint16_t kCriticalHandlerOffset = 0x0040;

constexpr std::size_t kNameBufferSize = 64;
constexpr std::size_t kMinimumWorkBuffer = 256;
constexpr std::size_t kListedName = 12;
constexpr std::uint8_t kCr = 13, kLf = 10;

// The frame around the system calls of the guarded routines: the kit's critical-error handler
// answers "ignore" and marks the error, so no prompt shows and the routine takes its failure
// exit. The old handler is back when the guard ends.
class DosCallGuard {
 public:
  explicit DosCallGuard(Context& k)
      : machine_(k.Machine()), saved_(machine_.GetVector(pc::vec::kCriticalError)) {
    machine_.SetVector(pc::vec::kCriticalError,
                       {kKitSegment, kCriticalHandlerOffset, [this] {
                          // The handler holds this guard's address, so the guard must stay where
                          // it was built until the vector is restored. That is why it cannot be
                          // copied.
                          failed_ = true;
                          machine_.Dos().AnswerCriticalError(pc::CriticalAnswer::kIgnore);
                        }});
  }
  ~DosCallGuard() { machine_.SetVector(pc::vec::kCriticalError, std::move(saved_)); }
  DosCallGuard(const DosCallGuard&) = delete;
  DosCallGuard& operator=(const DosCallGuard&) = delete;

  bool Failed() const { return failed_; }

 private:
  pc::Machine& machine_;
  pc::Machine::Vector saved_;
  // Stays set once an error has occurred, so a later call that succeeds does not clear an earlier
  // failure.
  bool failed_ = false;
};

// The name buffer: the text as DOS reads it, up to the zero byte that ends it.
std::optional<std::string> NameBuffer(const std::string& text) {
  // The limit applies to the whole text, before the cut at the zero byte. A text that starts with
  // a zero byte passes and gives an empty name.
  if (text.empty() || text.size() > kNameBufferSize) return std::nullopt;
  return text.substr(0, text.find('\0'));
}

bool FindFirst(pc::Dos& dos, const std::string& pattern) {
  dos.SetTransferArea(kFindBuffer);
  return dos.FindFirst(pattern, pc::dos_attr::kFiles) == pc::dos_error::kNone;
}

std::string FoundName(pc::Machine& m) {
  std::string name;
  for (std::size_t i = 0; i < kListedName; ++i) {
    // A DOS name has at most 8 + 1 + 3 = 12 characters; a shorter one ends at its zero byte.
    const std::uint8_t c = m.Peek(kFindBuffer + pc::find_record::kName + i);
    if (c == 0) break;
    name += static_cast<char>(c);
  }
  return name;
}

// a_is is the number drive A gets: 0 for selecting drives, 1 for the directory call, where 0 means
// the current drive. For "c", 99 becomes 67, giving 2 or 3. Characters below 'A' can give negative
// numbers.
int DriveNumber(const std::string& letter, int a_is) {
  int c = static_cast<unsigned char>(letter[0]);
  if (c >= 97) c -= 32;
  return c - 65 + a_is;
}

bool PrinterAnswersReady(std::uint8_t status) {
  // Forcing one bit on and the other off takes busy and acknowledge out of the comparison.
  // Selected must then be the only other bit set, so any error bit means not ready.
  status |= pc::printer_status::kNotBusy;
  status &= static_cast<std::uint8_t>(~pc::printer_status::kAcknowledge);
  return status == (pc::printer_status::kNotBusy | pc::printer_status::kSelected);
}

}  // namespace

int DosVersion(Context& k) {
  const pc::DosVersion v = k.Machine().Dos().Version();
  return v.major * 100 + v.minor;
}

bool FileExists(Context& k, const std::string& name) {
  DosCallGuard guard(k);
  const auto dos_name = NameBuffer(name);
  if (!dos_name) return false;
  const bool found = FindFirst(k.Machine().Dos(), *dos_name);
  return found && !guard.Failed();
}

int CountMatchingFiles(Context& k, const std::string& pattern) {
  DosCallGuard guard(k);
  const auto dos_name = NameBuffer(pattern);
  pc::Dos& dos = k.Machine().Dos();
  if (!dos_name || !FindFirst(dos, *dos_name) || guard.Failed()) return 0;
  // FindFirst has already delivered one match. With three files, two calls of FindNext succeed and
  // the third ends the loop.
  int count = 1;
  while (dos.FindNext() == pc::dos_error::kNone && !guard.Failed()) ++count;
  // An error midway discards the partial count.
  return guard.Failed() ? 0 : count;
}

void ListMatchingFiles(Context& k, std::vector<std::string>& names) {
  DosCallGuard guard(k);
  if (names.empty()) return;
  const auto dos_name = NameBuffer(names[0]);
  pc::Dos& dos = k.Machine().Dos();
  if (!dos_name || !FindFirst(dos, *dos_name)) return;
  for (std::size_t i = 1; !guard.Failed(); ++i) {
    if (i >= names.size() || names[i].size() < kListedName) return;
    std::string found = FoundName(k.Machine());
    // Padding to exactly 12 keeps the element's length and anything after its first 12 characters:
    // a 10-character name gets two blanks.
    found.resize(kListedName, ' ');
    names[i].replace(0, kListedName, found);
    // Elements after the last match keep what they held before the call.
    if (dos.FindNext() != pc::dos_error::kNone) return;
  }
}

int CountTextLines(Context& k, const std::string& name, std::string& buffer) {
  DosCallGuard guard(k);
  const auto dos_name = NameBuffer(name);
  if (!dos_name) return -1;
  pc::Dos& dos = k.Machine().Dos();
  const pc::DosResult opened = dos.Open(*dos_name);
  if (!opened) return -1;
  const int handle = static_cast<int>(opened.value);
  // The file is open by now, so this exit has to close the handle too.
  if (buffer.size() < kMinimumWorkBuffer) {
    dos.Close(handle);
    return -1;
  }
  int lines = 0;
  bool read_any = false;
  // Skipping line feeds lets CR LF count as one line end, even when a chunk boundary splits the
  // pair. "a", CR, LF, "b" gives 1 + 1 = 2; without the "b" it gives 1. A file holding only line
  // feeds leaves -1 here and counts as one line.
  int last_before_feeds = -1;  // the last byte that is not a line feed, across chunks
  for (;;) {
    const pc::DosResult got = dos.Read(handle, std::span(buffer.data(), buffer.size()));
    if (!got || guard.Failed()) {
      dos.Close(handle);
      return -1;
    }
    if (got.value == 0) break;
    read_any = true;
    for (std::size_t i = 0; i < got.value; ++i) {
      const auto c = static_cast<std::uint8_t>(buffer[i]);
      if (c == kCr) ++lines;
      if (c != kLf) last_before_feeds = c;
    }
  }
  dos.Close(handle);
  if (lines == 0 && !read_any) return 0;
  if (last_before_feeds != kCr) ++lines;  // a last line without its line end
  return lines;
}

bool DriveSelectable(Context& k, const std::string& letter) {
  if (letter.empty()) return false;
  pc::Dos& dos = k.Machine().Dos();
  const int drive = DriveNumber(letter, 0);
  const int noted = dos.CurrentDrive();
  dos.SelectDrive(drive);
  const bool selected = dos.CurrentDrive() == drive;
  dos.SelectDrive(noted);
  return selected;
}

int HighestDrive(Context& k) {
  pc::Dos& dos = k.Machine().Dos();
  const int noted = dos.CurrentDrive();
  int last = noted;
  // The first refused drive ends the search, so drives beyond a gap are not found. Starting on C
  // (2) with D accepted and E refused gives 'A' + 3, the code of D.
  for (int next = noted + 1; next < pc::kDriveLetters; ++next) {
    dos.SelectDrive(next);
    if (dos.CurrentDrive() != next) break;
    last = next;
  }
  dos.SelectDrive(noted);
  return 'A' + last;
}

bool DriveDirReadable(Context& k, const std::string& letter) {
  DosCallGuard guard(k);
  const int drive = letter.empty() ? 0 : DriveNumber(letter, 1);
  if (drive < 0 || drive > pc::kDriveLetters) return false;  // DL holds no such drive
  const bool answered = static_cast<bool>(k.Machine().Dos().CurrentDirectory(drive));
  return answered && !guard.Failed();
}

// The first change may come at once, since the wait can start anywhere within a tick: n ticks last
// between n - 1 and n full periods.
void TickDelay(Context& k, int ticks) {
  pc::Machine& m = k.Machine();
  for (int i = 0; i < ticks; ++i) {
    // Reading an unchanged tick count yields to the front-end, so this wait costs no CPU.
    const std::uint8_t start = m.Peek(pc::bda::kTickCount);
    while (m.Peek(pc::bda::kTickCount) == start) {
    }
  }
}

bool PrinterReady(Context& k, int printer) {
  pc::PrinterBios& bios = k.Machine().Printer();
  const int index = printer - 1;
  if (!PrinterAnswersReady(bios.PrintCharacter(index, ' '))) return false;
  return PrinterAnswersReady(bios.PrintCharacter(index, '\b'));
}

void SubstituteChar(std::string& text, const std::string& search, const std::string& replacement) {
  if (text.empty() || search.empty() || replacement.empty()) return;
  for (char& c : text)
    if (c == search[0]) c = replacement[0];
}

}  // namespace kit
