// SPDX-License-Identifier: MIT
#include "pc/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "pc/dos_names.h"
#include "pc/machine.h"

namespace pc {
namespace {

// The program segment prefix's default transfer area, PSP:0080h.
constexpr Address kDefaultTransferArea = Linear(0x0100, 0x0080);
constexpr int kFirstHandle = 5;  // 0-4 are the standard devices
constexpr int kMinimumLastDrive = 5;
// Attributes that keep an entry out of a search unless the caller asks for them; read-only and
// archive never do.
constexpr std::uint8_t kHiddenMask = dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory;

// Errors of the device rather than of the name: these reach int 24h.
std::optional<std::uint8_t> CriticalCode(int error) {
  switch (error) {
    case EIO:
      return critical_code::kGeneralFailure;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return critical_code::kDriveNotReady;
    default:
      return std::nullopt;
  }
}

// For errors that CriticalCode does not claim; whatever has no closer DOS code counts as access
// denied.
std::uint16_t ErrorFor(int error) {
  switch (error) {
    case ENOENT:
      return dos_error::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    default:
      return dos_error::kAccessDenied;
  }
}

void DosStamp(std::time_t t, std::uint16_t& time, std::uint16_t& date) {
  std::tm local{};
  localtime_r(&t, &local);
  const int year = local.tm_year + 1900;
  if (year < 1980) {
    time = 0;
    date = (1 << 5) | 1;  // 1-1-1980, the earliest DOS can hold
    return;
  }
  // Seconds are stored halved, so an odd one is lost: 14:35:21 packs as 14, 35 and 10, which is
  // 0x746A. The year has seven bits, hence the cap at 127.
  time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  date = static_cast<std::uint16_t>(std::min(year - 1980, 127) << 9 | (local.tm_mon + 1) << 5 |
                                    local.tm_mday);
}

// The result has no leading backslash: "work" and "old" give WORK\OLD, and no parts, the root,
// give an empty text. Only a to z change case.
std::string JoinUpper(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += '\\';
    for (char c : part) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

}  // namespace

Dos::Dos(Machine& machine)
    : machine_(machine),
      drives_(std::make_unique<DriveTable>()),
      transfer_area_(kDefaultTransferArea) {}

Dos::~Dos() {
  for (const auto& [number, handle] : handles_) ::close(handle.fd);
}

// The chosen drive and the stored searches belong to the old map and go with it. Open handles hold
// host descriptors, so they stay readable.
void Dos::SetDriveMap(std::unique_ptr<DriveMap> map) {
  drives_ = std::move(map);
  selected_drive_.reset();
  searches_.clear();
}

DosVersion Dos::Version() const {
  return {machine_.GetProfile().dos_major, machine_.GetProfile().dos_minor};
}

// Until SelectDrive has accepted a drive, the map's working drive counts as current.
int Dos::CurrentDrive() {
  return selected_drive_ ? *selected_drive_ : drives_->WorkingDrive();
}

int Dos::SelectDrive(int drive) {
  // A drive without a root leaves the choice as it was, and the return value does not tell. That
  // value is the highest mapped drive counted from A = 1, but at least 5: C alone gives 5, a
  // mapped F gives 6.
  if (drive >= 0 && drive < kDriveLetters && drives_->Root(drive)) selected_drive_ = drive;
  int last = kMinimumLastDrive;
  for (int d = 0; d < kDriveLetters; ++d)
    if (drives_->Root(d)) last = std::max(last, d + 1);
  return last;
}

bool Dos::RetryAfterCriticalError(const CriticalError& error) {
  // The error and the default answer are set before the handler runs, so that its answer is the
  // one that stands. Callers repeat their host call for as long as this returns true.
  critical_ = error;
  answer_ = CriticalAnswer::kFail;  // no handler: fail, as there is no prompt to ask
  const Machine::Vector handler = machine_.GetVector(vec::kCriticalError);
  if (handler.handler) handler.handler();
  return answer_ == CriticalAnswer::kRetry;
}

DosText Dos::CurrentDirectory(int drive) {
  // Drive 0 means the current drive and 1 means A, whereas the map counts A as 0.
  const int d = drive == 0 ? CurrentDrive() : drive - 1;
  const auto root = drives_->Root(d);
  if (d < 0 || d >= kDriveLetters || !root) return {dos_error::kInvalidDrive, {}};
  const std::vector<std::string> at = drives_->CurrentDirectory(d);
  std::filesystem::path dir = *root;
  for (const auto& part : at) dir /= part;
  for (;;) {
    struct stat st {};
    // The directory is looked up on the host at each call; if it has gone, that is raised as a
    // drive that is not ready, not as a bad path.
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      return {dos_error::kNone, JoinUpper(at)};
    if (!RetryAfterCriticalError({d, false, critical_code::kDriveNotReady}))
      return {dos_error::kFailOnCriticalError, {}};
  }
}

std::optional<std::filesystem::path> Dos::HostPath(std::string_view dos_name) {
  const DosName name = ParseDosName(dos_name);
  const int drive = name.drive >= 0 ? name.drive : CurrentDrive();
  const auto root = drives_->Root(drive);
  if (!root) return std::nullopt;
  std::vector<std::string> at;
  // A name without a leading backslash starts from the current directory of its own drive, which
  // need not be the current drive.
  if (!name.from_root) at = drives_->CurrentDirectory(drive);
  return ResolveBelow(*root, std::move(at), name.components);
}

// ---- find first / find next -----------------------------------------------------------------

std::uint16_t Dos::FindFirst(std::string_view pattern, std::uint8_t attributes) {
  // The old search on this transfer area goes even if the new one fails, so a following FindNext
  // reports no more files instead of resuming it.
  searches_.erase(transfer_area_);
  DosName name = ParseDosName(pattern);
  if (name.components.empty()) return dos_error::kFileNotFound;
  const std::string file_pattern = name.components.back();
  name.components.pop_back();
  // Wildcards may stand only in the last part, which is the pattern; the parts before it must name
  // directories exactly.
  for (const auto& part : name.components)
    if (part.find_first_of("*?") != std::string::npos) return dos_error::kPathNotFound;
  const int drive = name.drive >= 0 ? name.drive : CurrentDrive();
  const auto root = drives_->Root(drive);
  if (!root) return dos_error::kPathNotFound;
  const auto dir = ResolveBelow(
      *root, name.from_root ? std::vector<std::string>{} : drives_->CurrentDirectory(drive),
      name.components);
  if (!dir) return dos_error::kPathNotFound;

  Search search{drive, FcbForm(file_pattern), {}, 0};
  for (;;) {
    std::error_code ec;
    std::filesystem::directory_iterator it(*dir, ec), end;
    // Collected afresh on each try, so a retry after a device error cannot list an entry twice.
    std::vector<std::pair<std::string, Entry>> found;  // host name, entry
    for (; !ec && it != end; it.increment(ec)) {
      const std::string host_name = it->path().filename().string();
      const auto listed = ListingName(host_name);
      if (!listed || !FcbMatches(search.pattern, FcbForm(*listed))) continue;
      struct stat st {};
      if (::stat(it->path().c_str(), &st) != 0) continue;  // a dangling link lists as nothing
      std::uint8_t attribute;
      if (S_ISDIR(st.st_mode))
        attribute = dos_attr::kDirectory;
      else if (S_ISREG(st.st_mode))
        attribute = dos_attr::kArchive;
      else
        continue;  // devices, pipes and sockets are no files to DOS
      if (::access(it->path().c_str(), W_OK) != 0) attribute |= dos_attr::kReadOnly;
      // What remains are attributes the entry has and the caller did not ask for. A directory is
      // skipped unless the directory bit was passed; a regular file always gets through.
      if (attribute & kHiddenMask & ~attributes) continue;
      // The record holds 32 bits of size, so a file of 4 GB or more shows as 0xFFFFFFFF.
      Entry e{*listed, attribute, 0, 0,
              static_cast<std::uint32_t>(
                  std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), 0xFFFFFFFFu))};
      if (attribute & dos_attr::kDirectory) e.size = 0;
      DosStamp(st.st_mtime, e.time, e.date);
      found.emplace_back(host_name, std::move(e));
    }
    // Covers a failure to open the directory as well as one while stepping through it; in both
    // cases the entries found so far are dropped.
    if (ec) {
      if (const auto code = CriticalCode(ec.value())) {
        if (RetryAfterCriticalError({drive, false, *code})) continue;
        return dos_error::kFailOnCriticalError;
      }
      return ec.value() == EACCES ? dos_error::kAccessDenied : dos_error::kPathNotFound;
    }
    // Names equal but for case show once: the one that name resolution would open.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      // Equal DOS names are ordered by host name, and the first is kept: README comes before
      // readme, as capitals sort lower.
      return a.second.name != b.second.name ? a.second.name < b.second.name : a.first < b.first;
    });
    for (auto& [host_name, entry] : found)
      if (search.entries.empty() || search.entries.back().name != entry.name)
        search.entries.push_back(std::move(entry));
    break;
  }
  if (search.entries.empty()) return dos_error::kFileNotFound;
  // `search` is moved from here, so the record must be written from the stored copy. Its `next`
  // then stands at 1 for FindNext.
  auto& stored = searches_[transfer_area_] = std::move(search);
  WriteFindRecord(stored, stored.entries[stored.next++]);
  return dos_error::kNone;
}

// Because searches are kept by transfer area, a program can run one inside another by switching
// areas. A finished search is erased, and further calls give the same error.
std::uint16_t Dos::FindNext() {
  auto it = searches_.find(transfer_area_);
  if (it == searches_.end()) return dos_error::kNoMoreFiles;
  Search& search = it->second;
  if (search.next >= search.entries.size()) {
    searches_.erase(it);
    return dos_error::kNoMoreFiles;
  }
  WriteFindRecord(search, search.entries[search.next++]);
  return dos_error::kNone;
}

void Dos::WriteFindRecord(const Search& search, const Entry& entry) {
  const Address a = transfer_area_;
  // Clearing the whole record also ends the name: the loop below writes no zero, and a shorter
  // name would otherwise keep the tail of a longer one.
  for (std::size_t i = 0; i < find_record::kLength; ++i) machine_.Poke(a + i, 0);
  // The reserved start holds the search: drive (1 = A) and the pattern, as DOS keeps them.
  machine_.Poke(a, static_cast<std::uint8_t>(search.drive + 1));
  for (std::size_t i = 0; i < search.pattern.size(); ++i)
    machine_.Poke(a + 1 + i, static_cast<std::uint8_t>(search.pattern[i]));
  machine_.Poke(a + find_record::kAttribute, entry.attribute);
  machine_.PokeWord(a + find_record::kTime, entry.time);
  machine_.PokeWord(a + find_record::kDate, entry.date);
  machine_.PokeDword(a + find_record::kSize, entry.size);
  for (std::size_t i = 0; i < entry.name.size(); ++i)
    machine_.Poke(a + find_record::kName + i, static_cast<std::uint8_t>(entry.name[i]));
}

// ---- handles --------------------------------------------------------------------------------

DosResult Dos::Open(std::string_view name) {
  const auto path = HostPath(name);
  if (!path) return {dos_error::kPathNotFound, 0};
  const DosName parsed = ParseDosName(name);
  const int drive = parsed.drive >= 0 ? parsed.drive : CurrentDrive();
  for (;;) {
    // O_NONBLOCK: a FIFO in a file's place would hold the open for good; it is refused below.
    const int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      if (const auto code = CriticalCode(error)) {
        if (RetryAfterCriticalError({drive, false, *code})) continue;
        return {dos_error::kFailOnCriticalError, 0};
      }
      return {ErrorFor(error), 0};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return {dos_error::kAccessDenied, 0};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int handle = kFirstHandle;
    while (handles_.contains(handle)) ++handle;
    handles_[handle] = {fd, drive};
    return {dos_error::kNone, static_cast<std::uint32_t>(handle)};
  }
}

DosResult Dos::Read(int handle, std::span<char> into) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {dos_error::kInvalidHandle, 0};
  for (;;) {
    const ssize_t got = ::read(it->second.fd, into.data(), into.size());
    // Fewer bytes than asked for is no error, and 0 for a non-empty buffer means the end of the
    // file.
    if (got >= 0) return {dos_error::kNone, static_cast<std::uint32_t>(got)};
    const int error = errno;
    // An interrupted read is simply repeated and never reaches the int 24h handler.
    if (error == EINTR) continue;
    if (const auto code = CriticalCode(error)) {
      if (RetryAfterCriticalError({it->second.drive, false, *code})) continue;
      return {dos_error::kFailOnCriticalError, 0};
    }
    return {ErrorFor(error), 0};
  }
}

std::uint16_t Dos::Close(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return dos_error::kInvalidHandle;
  ::close(it->second.fd);
  // Without this the destructor would close the same descriptor a second time.
  handles_.erase(it);
  return dos_error::kNone;
}

}  // namespace pc
