// SPDX-License-Identifier: MIT
// Dialing end to end: the real TAVOPHON in a pseudo-terminal under libvterm, COM1 set in the
// settings file to one end of a socat pty pair, and a scripted Hayes modem on the other end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/serial/uucp_lock.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::e2e::VtermSession;
using namespace std::chrono_literals;
// VTERM_KEY_FUNCTION(1) adds a number to an enumerator, which gives an int in C++, so the cast is
// needed to pass it as a VTermKey.
const auto kF1 = static_cast<VTermKey>(VTERM_KEY_FUNCTION(1));

// The modem's side: reads CR-ended commands and answers each as the test says.
class HayesModem {
 public:
  using Answer = std::function<std::string(const std::string& command, int resets_so_far)>;
  // The thread starts last, once fd_ is set and the line is raw. Raw mode keeps the terminal layer
  // from echoing bytes back or turning the CR that ends a command into a newline. If the open
  // fails, the thread still starts, but poll ignores a negative descriptor and just times out
  // until the destructor stops it; Ok() tells the test.
  HayesModem(const fs::path& device, Answer answer) : answer_(std::move(answer)) {
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd_, TCSANOW, &t);  // TCSAFLUSH would drop what the program already sent
    thread_ = std::thread([this] { Run(); });
  }
  // The order matters: the flag ends the loop in Run(), the join waits for it, and only then is
  // the descriptor closed, so the thread never polls a closed or reused number.
  ~HayesModem() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }
  // Returns a copy made under the lock, since the modem thread may append at any moment.
  std::string Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Compares the whole transcript since construction, not its tail, so one extra or repeated
  // command makes the wait fail. The transcript only grows and is sampled every 10 ms, so pass a
  // text at which the program pauses; one that is soon followed by more bytes can be missed.
  bool WaitForReceived(const std::string& text, std::chrono::milliseconds deadline = 10s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
      if (Received() == text) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

 private:
  // Collects bytes up to a CR and hands the line, without the CR, to answer_ on this thread.
  // "ATZ\rATDT555-0199\r" gives answer_("ATZ", 1) and then answer_("ATDT555-0199", 1).
  void Run() {
    std::string line;
    int resets = 0;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 20 ms limit lets the loop look at stop_ again on a quiet line; a poll without a limit
      // could block the join in the destructor.
      if (::poll(&p, 1, 20) <= 0) continue;
      char c;
      if (::read(fd_, &c, 1) != 1) continue;
      {
        std::lock_guard lock(mutex_);
        received_ += c;
      }
      if (c != '\r') {
        line += c;
        continue;
      }
      // Counted before the answer is made, so the first reset is seen as 1, not 0.
      if (line == "ATZ") ++resets;
      const std::string reply = answer_(line, resets);
      // An empty reply writes nothing, which is how a test plays a modem that stays silent.
      if (!reply.empty() && ::write(fd_, reply.data(), reply.size()) < 0) return;
      line.clear();
    }
  }

  Answer answer_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
  std::thread thread_;
};

// Each test gets its own directory tree, a socat child joining ttyV0 (the program's end) to ttyV1
// (the modem's end), and a directory with one entry. A test that needs other settings or another
// entry writes them before Start().
class DialE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"config/tavorilo", "home", "data", "lock"})
      fs::create_directories(root_ / d);
    socat_ = ::fork();
    // The child does nothing but exec. If socat cannot be run, _exit ends it at once, so it does
    // not go on as a second copy of the test program.
    if (socat_ == 0) {
      // The link option gives the pty a fixed path in the test's directory, as the system picks
      // the pty's own name.
      const std::string a = "pty,rawer,link=" + (root_ / "ttyV0").string();
      const std::string b = "pty,rawer,link=" + (root_ / "ttyV1").string();
      ::execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Waits at most 500 times 10 ms, about 5 seconds, for both links to appear.
    for (int i = 0; i < 500 && !(fs::exists(root_ / "ttyV0") && fs::exists(root_ / "ttyV1")); ++i)
      std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(root_ / "ttyV1")) << "socat did not make the pty pair";
    Settings((root_ / "ttyV0").string());
    Write("data/CONFIG.IFO", "MENU\r\n1\r\nCOLOR\r\n0\r\n");
    Entry("  555-0199");  // the phone field begins with two blanks
  }
  void TearDown() override {
    // The check matters after a failed fork: kill with pid -1 would signal every process the user
    // may signal. GoogleTest runs TearDown even when SetUp failed.
    if (socat_ > 0) {
      ::kill(socat_, SIGTERM);
      ::waitpid(socat_, nullptr, 0);
    }
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  // The directory's one entry, "Ada", with this phone field (14 characters).
  void Entry(std::string phone) {
    std::string entry = "Ada";
    // The fields before the phone take 20 + 20 + 12 + 2 + 5 = 59 characters, so the phone begins
    // at offset 59 and the record is 73 bytes with no line end.
    entry.resize(59, ' ');
    phone.resize(14, ' ');
    Write("data/DIALER.DAT", entry + phone);
  }
  // COM1 on the software modem; the dial and hangup commands write their arguments to files.
  void SoftModemSettings(int dial_status) {
    // Each script writes its argument count and then one argument per line, so a number split into
    // two words would begin with 2 instead of 1. The file is written before the exit, so a failing
    // command leaves its arguments too.
    for (const auto& [name, status] : {std::pair{"dial", dial_status}, {"hangup", 0}}) {
      const fs::path script = root_ / name;
      Write(name, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >" + (root_ / name).string() +
                      ".args\nexit " + std::to_string(status) + "\n");
      fs::permissions(script, fs::perms::owner_all);
    }
    Write("config/tavorilo/tavo.ini",
          "[serial]\ncom1 = modem\ncom2 =\ncom3 =\ncom4 =\n"
          "dial = '" +
              (root_ / "dial").string() +
              "' {number}\n"
              "hangup = '" +
              (root_ / "hangup").string() + "' {number}\n");
  }
  // A missing file reads as an empty string, so a test can poll for a file that a command has yet
  // to write.
  std::string Read(const std::string& name) {
    std::ifstream in(root_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // COM1 on the device; the other ports on none, so no real serial device is touched.
  void Settings(const std::string& com1) {
    Write("config/tavorilo/tavo.ini",
          "[serial]\ncom1 = " + com1 +
              "\ncom2 =\ncom3 =\ncom4 =\nlockdir = " + (root_ / "lock").string() + "\n");
  }
  std::unique_ptr<VtermSession> Start() {
    auto s = std::make_unique<VtermSession>(
        std::vector<std::string>{TAVO_PHONE_PATH, TAVO_LAUNCH_TOKEN},
        std::vector<std::string>{
            "TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + (root_ / "home").string(),
            "XDG_CONFIG_HOME=" + (root_ / "config").string(), "PATH=/usr/bin:/bin"},
        (root_ / "data").string());
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // the session.
    EXPECT_TRUE(s->WaitForText(22, 1, "Highlight Desired Number")) << s->Output();
    return s;
  }
  // The main screen drops keys typed ahead while a command ran: one key per pass.
  static void UpThenF1(VtermSession& s) {
    // The highlight starts on the bottom-of-file row, where F1 only beeps; Up moves it to the
    // entry.
    s.Key(VTERM_KEY_UP);
    Settle(s);
    s.Key(kF1);
  }
  // Lets the main screen come back to its poll before the next key.
  static void Settle(VtermSession& s) {
    // The condition never holds, so the wait always takes its full 300 ms.
    s.WaitUntil([] { return false; }, 300ms);
  }
  bool LockDirEmpty() { return fs::is_empty(root_ / "lock"); }

  // Must stay above root_, which is initialised from it; members are built in the order they are
  // declared.
  tavo_test::TempDir dir_;
  const fs::path root_ = dir_.Path();
  pid_t socat_ = -1;
};

std::string EchoAndOk(const std::string& command, int) {
  return command + "\r\nOK\r\n";
}

TEST_F(DialE2e, DialsTheTrimmedNumberAndHangsUpAfterAKey) {
  HayesModem modem(root_ / "ttyV1", EchoAndOk);
  ASSERT_TRUE(modem.Ok());
  auto s = Start();
  UpThenF1(*s);
  ASSERT_TRUE(s->WaitForText(21, 4, "Dialing: 555-0199  Please Wait !")) << s->RowText(21);
  EXPECT_TRUE(s->WaitForText(21, 45, "Press <ANY-KEY> to Close Com Port."));
  EXPECT_TRUE(modem.WaitForReceived("ATZ\rATDT555-0199\r")) << modem.Received();
  EXPECT_FALSE(LockDirEmpty());  // the line is ours while dialing
  s->Char('x');
  // The key makes the dialer send one more reset, which is the hangup; the lock file goes after
  // it.
  EXPECT_TRUE(modem.WaitForReceived("ATZ\rATDT555-0199\rATZ\r")) << modem.Received();
  EXPECT_TRUE(s->WaitUntil([&] { return LockDirEmpty(); }));
  EXPECT_TRUE(s->WaitForText(21, 1, std::string(80, ' ')));
  Settle(*s);
  s->Key(VTERM_KEY_ESCAPE);
  const int status = s->WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(s->AltScreen());
}

TEST_F(DialE2e, ModemThatAnswersOnlyTheSecondResetIsAccepted) {
  HayesModem modem(root_ / "ttyV1", [](const std::string& command, int resets) -> std::string {
    // Only the first reset goes unanswered. The second gets OK, and so does the third, sent to
    // hang up.
    if (command == "ATZ" && resets == 1) return "";
    return "\r\nOK\r\n";
  });
  auto s = Start();
  UpThenF1(*s);
  EXPECT_TRUE(s->WaitForText(21, 4, "Dialing: 555-0199")) << s->RowText(21);
  EXPECT_TRUE(modem.WaitForReceived("ATZ\rATZ\rATDT555-0199\r")) << modem.Received();
  s->Char('x');
  EXPECT_TRUE(modem.WaitForReceived("ATZ\rATZ\rATDT555-0199\rATZ\r")) << modem.Received();
  EXPECT_TRUE(s->WaitForText(21, 1, std::string(80, ' ')));
  Settle(*s);
  s->Key(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(WIFEXITED(s->WaitForExit()));
}

TEST_F(DialE2e, SilentModemEndsTheProgramWithTheTerminalRestored) {
  HayesModem modem(root_ / "ttyV1", [](const std::string&, int) { return std::string(); });
  auto s = Start();
  UpThenF1(*s);
  EXPECT_TRUE(s->WaitForText(21, 30, "WARNING !  Modem Not Recognized ")) << s->RowText(21);
  // No key is sent here: after two unanswered resets the program ends by itself, without dialing,
  // and must still leave the alternate screen and remove its lock.
  const int status = s->WaitForExit();
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_FALSE(s->AltScreen());
  EXPECT_EQ(modem.Received(), "ATZ\rATZ\r");
  EXPECT_TRUE(LockDirEmpty());
}

// A device that does not exist, and one a running program holds by its lock file.
TEST_F(DialE2e, PortThatCannotBeOpenedGivesTheMessageAndTheMainScreenReturns) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked by a running program" : "no such device");
    if (locked) {
      // The first pass pointed COM1 at a missing device, so the settings are put back to a real
      // one; now only the lock can stop the open.
      Settings((root_ / "ttyV0").string());
      char pid[16];
      // The pid is socat's because that process runs until TearDown, so the lock names a live
      // owner.
      std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(socat_));
      Write("lock/LCK.." + host::UucpLock::LockName(root_ / "ttyV0"), pid);
    } else {
      Settings((root_ / "missing").string());
    }
    // Listens on the far end only to show that nothing is sent when the port cannot be opened.
    HayesModem modem(root_ / "ttyV1", EchoAndOk);
    auto s = Start();
    UpThenF1(*s);
    EXPECT_TRUE(s->WaitForText(21, 30, "Sorry, unable to open Comm port")) << s->RowText(21);
    EXPECT_TRUE(s->WaitForText(21, 1, std::string(80, ' ')));
    EXPECT_TRUE(s->WaitForText(7, 2, "Ada"));
    Settle(*s);
    s->Key(VTERM_KEY_ESCAPE);
    EXPECT_TRUE(WIFEXITED(s->WaitForExit()));
    EXPECT_EQ(modem.Received(), "");
  }
}

// The software modem: the real program dials through a real command, with no device.
TEST_F(DialE2e, SoftModemHandsTheNumberToTheDialCommandAsOneArgument) {
  SoftModemSettings(0);
  auto s = Start();
  UpThenF1(*s);
  ASSERT_TRUE(s->WaitForText(21, 4, "Dialing: 555-0199  Please Wait !")) << s->RowText(21);
  // The hyphen shown on the screen is dropped for the command: 555-0199 arrives as the single
  // argument 5550199.
  EXPECT_TRUE(s->WaitUntil([&] { return Read("dial.args") == "1\n5550199\n"; }))
      << Read("dial.args");
  s->Char('x');  // the dialer's reset hangs up
  EXPECT_TRUE(s->WaitUntil([&] { return Read("hangup.args") == "1\n5550199\n"; }))
      << Read("hangup.args");
  EXPECT_TRUE(s->WaitForText(21, 1, std::string(80, ' ')));
  EXPECT_TRUE(s->WaitForText(7, 2, "Ada"));
  Settle(*s);
  s->Key(VTERM_KEY_ESCAPE);
  const int status = s->WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A failing command answers NO CARRIER and a refused number ERROR; neither hangs up a call,
// and the dialer goes back to the list either way.
TEST_F(DialE2e, SoftModemFailingCommandOrForeignCharactersLeaveTheListBack) {
  struct Case {
    const char* phone;
    int dial_status;
    const char* dial_args;
  };
  // The first case runs the command, which fails with status 1. In the other two the command must
  // not run, so no argument file appears and Read gives an empty string.
  for (const Case& c : {Case{"555-0199", 1, "1\n5550199\n"}, Case{"5;touch pwn", 0, ""},
                        Case{"`touch pwn`", 0, ""}}) {
    SCOPED_TRACE(c.phone);
    Entry(c.phone);
    SoftModemSettings(c.dial_status);
    auto s = Start();
    UpThenF1(*s);
    ASSERT_TRUE(s->WaitForText(21, 4, "Dialing: ")) << s->RowText(21);
    s->WaitUntil([] { return false; }, 300ms);
    s->Char('x');
    EXPECT_TRUE(s->WaitForText(21, 1, std::string(80, ' ')));
    EXPECT_TRUE(s->WaitForText(7, 2, "Ada"));
    Settle(*s);
    s->Key(VTERM_KEY_ESCAPE);
    EXPECT_TRUE(WIFEXITED(s->WaitForExit()));
    EXPECT_EQ(Read("dial.args"), c.dial_args);
    EXPECT_FALSE(fs::exists(root_ / "hangup.args"));
    // The program runs in the data directory, so a shell that executed the text would leave the
    // file there.
    EXPECT_FALSE(fs::exists(root_ / "data" / "pwn"));
    // Without this the first case's arguments would still be there for the next case, which
    // expects none. Removing a missing file is no error.
    fs::remove(root_ / "dial.args");
  }
}

// Enters the text through the change form instead of the file, so it passes through the field
// editor and the list before it is dialed.
TEST_F(DialE2e, SoftModemNumberTypedWithShellMetacharactersRunsNothing) {
  SoftModemSettings(0);
  auto s = Start();
  const auto pace = [&] { s->WaitUntil([] { return false; }, 50ms); };
  s->Key(VTERM_KEY_UP);
  s->WaitUntil([] { return false; }, 300ms);
  s->Char('c');
  ASSERT_TRUE(s->WaitForText(21, 5, "Changing")) << s->RowText(21);
  // Five Enters lead from the name, the first field, to the phone, the sixth.
  for (int field = 1; field < 6; ++field) {  // to the phone field
    s->Key(VTERM_KEY_ENTER);
    pace();
  }
  s->Char('c', VTERM_MOD_ALT);  // clears the field
  for (const char c : std::string("$(touch pwn)")) {
    s->Char(static_cast<unsigned char>(c));
    pace();
  }
  s->Key(VTERM_KEY_ENTER);
  // Column 66 is where the phone column begins; the 12 characters fit its 14, so the whole text
  // must show.
  ASSERT_TRUE(s->WaitForText(7, 66, "$(touch pwn)")) << s->RowText(7);
  s->WaitUntil([] { return false; }, 300ms);
  s->Key(kF1);
  ASSERT_TRUE(s->WaitForText(21, 4, "Dialing: $(touch pwn)")) << s->RowText(21);
  // Leaves time for a wrongly started command to write its files before the checks below look for
  // them.
  s->WaitUntil([] { return false; }, 500ms);
  s->Char('x');
  EXPECT_TRUE(s->WaitForText(21, 1, std::string(80, ' ')));
  Settle(*s);
  s->Key(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(WIFEXITED(s->WaitForExit()));
  EXPECT_FALSE(fs::exists(root_ / "dial.args"));
  EXPECT_FALSE(fs::exists(root_ / "hangup.args"));
  EXPECT_FALSE(fs::exists(root_ / "data" / "pwn"));
}

}  // namespace
