// SPDX-License-Identifier: MIT
#include "phone/serial/serial_driver.h"

#include <gtest/gtest.h>

#include "pc/pic.h"
#include "pc/uart.h"
#include "tests/phone/serial/scripted_peer.h"

namespace {

using tavo_test::PeerFrontend;
using tavo_test::PeerMachine;
using tavo_test::ScriptedPeer;
namespace status = phone::serial_status;

// Port, speed, parity, data bits and stop bits, in that order. The fields after the stop bits may
// be left out: `ModeTexts` opens with "COM1:9600,N,8,1".
constexpr std::string_view kPhoneBookMode = "COM1:1200,N,8,1,128,NON";
// Bits of the interrupt controller's mask register at port 0x21: IRQ n is bit n, so 1 << 3 is 0x08
// and 1 << 4 is 0x10. A set bit blocks the line, so an open port shows its bit as 0.
constexpr std::uint8_t kIrq3 = 0x08, kIrq4 = 0x10;

// Each test connects `peer` as the far end of a port, calls the driver, then checks both sides:
// what the peer saw, and the registers, mask and vectors of the machine. `driver` is declared last
// and so destroyed first, while the machine and the peer state that its closing touches still
// exist.
class SerialDriverTest : public ::testing::Test {
 protected:
  PeerMachine pm;
  pc::Machine& m = pm.machine;
  ScriptedPeer::State peer;
  phone::SerialDriver driver{m};
};

TEST_F(SerialDriverTest, OpensCom1WithThePhoneBooksModeText) {
  pm.Connect(1, peer);
  driver.SerialOpen(kPhoneBookMode);
  ASSERT_EQ(driver.Status(), 0);
  EXPECT_EQ(peer.opens, 1);
  EXPECT_EQ(peer.line.speed, 1200);
  EXPECT_EQ(peer.line.data_bits, 8);
  EXPECT_EQ(peer.line.parity, pc::Parity::kNone);
  EXPECT_EQ(peer.line.stop_bits, 1);
  EXPECT_TRUE(peer.dtr);
  EXPECT_TRUE(peer.rts);
  // 0x03 is 8 data bits, no parity, 1 stop bit. With the latch bit set, offset 1 would reach the
  // speed divisor instead of the interrupt enable register read below.
  EXPECT_EQ(m.In(0x3F8 + 3), 0x03);  // line control without the latch bit
  // 0x01 + 0x02 + 0x08. On a PC, OUT2 lets the UART's interrupt through to the controller; without
  // it no received byte would raise IRQ 4.
  EXPECT_EQ(m.In(0x3F8 + 4), 0x0B);  // DTR, RTS, OUT2
  EXPECT_EQ(m.In(0x3F8 + 1), 0x01);  // received data interrupt only
  EXPECT_EQ(m.In(0x21) & kIrq4, 0);  // COM1 at 3F8h uses IRQ 4
  // Hardware interrupts 0 to 7 start at vector 8, so IRQ 4 is vector 0x0C and IRQ 3 is 0x0B.
  EXPECT_TRUE(m.GetVector(0x0C).handler);
  // A second open of the same slot is refused and changes nothing.
  driver.SerialOpen(kPhoneBookMode);
  EXPECT_EQ(driver.Status(), status::kNotOpen);
  EXPECT_EQ(peer.opens, 1);
}

TEST_F(SerialDriverTest, Com3WithoutABiosWordUsesItsStandardAddressAndIrq4) {
  // The BIOS keeps the port addresses as words from 0x400, so COM3's is at 0x400 + 2 * 2. It must
  // be 0 here, or the open would not have to fall back on 0x3E8.
  ASSERT_EQ(m.PeekWord(0x404), 0);
  pm.Connect(3, peer);
  driver.SerialOpen("COM3:2400,N,8,1,128,NON");
  ASSERT_EQ(driver.Status(), 0);
  EXPECT_EQ(peer.opens, 1);
  EXPECT_EQ(peer.line.speed, 2400);
  EXPECT_EQ(m.In(0x3E8 + 4), 0x0B);
  EXPECT_TRUE(m.GetVector(0x0C).handler);
  EXPECT_FALSE(m.GetVector(0x0B).handler);
  EXPECT_EQ(m.In(0x21) & kIrq4, 0);
}

TEST_F(SerialDriverTest, MissingCom2LeavesIrq3FreeForCom4) {
  // Unlike COM3, COM2 gets no standard address when its word is 0: the open fails as a bad mode.
  m.PokeWord(0x402, 0);
  pm.Connect(4, peer);
  driver.SerialOpen("COM2:1200,N,8,1,128,NON");
  EXPECT_EQ(driver.Status(), status::kBadMode);
  // COM4 shares IRQ 3 with COM2 and is opened from the other slot. Had the failed open kept its
  // claim on the IRQ, this one would be refused as in `TheOtherSlotsIrqIsRefused`.
  driver.SerialSelect(2);
  driver.SerialOpen("COM4:1200,N,8,1,128,NON");
  EXPECT_EQ(driver.Status(), 0);
  EXPECT_EQ(peer.opens, 1);
  EXPECT_EQ(m.In(0x21) & kIrq3, 0);
}

TEST_F(SerialDriverTest, TheOtherSlotsIrqIsRefused) {
  ScriptedPeer::State com3;
  pm.Connect(1, peer);
  pm.Connect(3, com3);
  driver.SerialOpen(kPhoneBookMode);
  ASSERT_EQ(driver.Status(), 0);
  driver.SerialSelect(2);
  driver.SerialOpen("COM3:1200,N,8,1,128,NON");  // IRQ 4 as well
  EXPECT_EQ(driver.Status(), status::kNotOpen);
  // The refusal comes before the line is touched, so the second device is never opened.
  EXPECT_EQ(com3.opens, 0);
  EXPECT_EQ(driver.SerialWaiting(), 0);
  EXPECT_EQ(driver.Status(), status::kNotOpen);
}

// No UART at the address, or one whose line cannot be had: 54, vector and controller untouched.
TEST_F(SerialDriverTest, NoUartLeavesVectorAndMaskUntouched) {
  // Both passes use the same driver, so the second also shows that a failed open leaves the slot
  // free for another try.
  for (bool with_refusing_backend : {false, true}) {
    SCOPED_TRACE(with_refusing_backend ? "device cannot be opened" : "no backend");
    ScriptedPeer::State refusing;
    refusing.can_open = false;
    if (with_refusing_backend) pm.Connect(1, refusing);
    const pc::Machine::Vector before = m.GetVector(0x0C);
    const std::uint8_t mask = m.In(0x21);
    driver.SerialOpen(kPhoneBookMode);
    EXPECT_EQ(driver.Status(), status::kNoUart);
    EXPECT_EQ(m.In(0x21), mask);
    const pc::Machine::Vector after = m.GetVector(0x0C);
    EXPECT_EQ(after.segment, before.segment);
    EXPECT_EQ(after.offset, before.offset);
    EXPECT_FALSE(after.handler);
    // The status belongs to the latest call: the read on the unopened slot replaces `kNoUart` with
    // `kNotOpen`.
    EXPECT_EQ(driver.SerialRead(1), "");
    EXPECT_EQ(driver.Status(), status::kNotOpen);
  }
}

TEST_F(SerialDriverTest, ModeTexts) {
  pm.Connect(1, peer);
  // The line settings are compared only where `status` is 0; in the refused rows they are fillers.
  struct Case {
    std::string_view mode;
    int status;
    long speed;
    int data_bits;
    pc::Parity parity;
    int stop_bits;
  };
  // The last two rows show how loosely fields are read: blanks before a field are skipped,
  // "2400baud" counts as 2400, and parity may be a word or a small letter.
  const Case cases[] = {
      {"", status::kBadMode, 0, 0, pc::Parity::kNone, 0},
      {"COM5:1200,N,8,1,128,NON", status::kBadMode, 0, 0, pc::Parity::kNone, 0},
      {"COM1:1200,N,8", status::kBadMode, 0, 0, pc::Parity::kNone, 0},
      {"COM1:,N,8,1", status::kBadMode, 0, 0, pc::Parity::kNone, 0},
      {"COM1:1200,,8,1", status::kBadMode, 0, 0, pc::Parity::kNone, 0},
      {"COM1 1200,N,8,1", status::kBadMode, 0, 0, pc::Parity::kNone, 0},
      {"COM1:1200,X,8,1", status::kBadMode, 0, 0, pc::Parity::kNone, 0},
      {"COM1:1200,N,9,1", status::kBadMode, 0, 0, pc::Parity::kNone, 0},
      {"COM1:1200,N,8,3", status::kBadMode, 0, 0, pc::Parity::kNone, 0},
      {"COM1:0,N,8,1", status::kBadMode, 0, 0, pc::Parity::kNone, 0},
      {"COM1:fast,N,8,1", status::kBadMode, 0, 0, pc::Parity::kNone, 0},
      {"COM1:9600,N,8,1", 0, 9600, 8, pc::Parity::kNone, 1},
      {"COM1: \t2400baud, even,7,2,128,NON", 0, 2400, 7, pc::Parity::kEven, 2},
      {"COM1:300,o,8,1,64,XON,NON", 0, 300, 8, pc::Parity::kOdd, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    driver.SerialOpen(c.mode);
    EXPECT_EQ(driver.Status(), c.status);
    if (c.status == 0) {
      EXPECT_EQ(peer.line.speed, c.speed);
      EXPECT_EQ(peer.line.data_bits, c.data_bits);
      EXPECT_EQ(peer.line.parity, c.parity);
      EXPECT_EQ(peer.line.stop_bits, c.stop_bits);
    } else {
      EXPECT_EQ(driver.SerialWaiting(), 0);
      EXPECT_EQ(driver.Status(), status::kNotOpen);
    }
    // Needed after each accepted text, since an open slot refuses a second open. After a refused
    // one it does nothing.
    driver.SerialClose();
  }
}

TEST_F(SerialDriverTest, SlotNumbers) {
  // There are two slots, 1 and 2; the numbers on either side are refused.
  driver.SerialSelect(3);
  EXPECT_EQ(driver.Status(), status::kBadMode);
  driver.SerialSelect(0);
  EXPECT_EQ(driver.Status(), status::kBadMode);
  driver.SerialSelect(2);
  EXPECT_EQ(driver.Status(), 0);
}

TEST_F(SerialDriverTest, Keeps128Of300UnreadBytesAndSetsOverflow) {
  pm.Connect(1, peer);
  driver.SerialOpen(kPhoneBookMode);
  std::string burst;
  // The values run 0 to 255, then 0 to 43. The first 128 all differ, so the read below proves that
  // the oldest bytes are kept in order and the later ones dropped; it also carries a zero byte
  // through.
  for (int i = 0; i < 300; ++i) burst += static_cast<char>(i & 0xFF);
  // The handler has to signal end of interrupt, or the controller would hold back further
  // interrupts of that line.
  const int eois = m.InterruptController().EndOfInterrupts();
  PeerFrontend::Arrive(peer, burst);
  EXPECT_GT(m.InterruptController().EndOfInterrupts(), eois);
  EXPECT_EQ(driver.SerialWaiting(), 128);
  EXPECT_EQ(driver.Overflow(), -1);
  // The count is an upper limit: asking for 200 returns the 128 there are, without waiting for
  // more.
  EXPECT_EQ(driver.SerialRead(200), burst.substr(0, 128));
  EXPECT_EQ(driver.SerialWaiting(), 0);
  // The ring goes on past its end.
  PeerFrontend::Arrive(peer, "ABC");
  EXPECT_EQ(driver.SerialRead(2), "AB");
  EXPECT_EQ(driver.SerialRead(5), "C");
  EXPECT_EQ(driver.SerialRead(5), "");
  EXPECT_EQ(driver.Status(), status::kNothing);
}

TEST_F(SerialDriverTest, ReadOfZeroLeavesTheBufferAlone) {
  pm.Connect(1, peer);
  driver.SerialOpen(kPhoneBookMode);
  // A read of 0 works as a probe: `kNothing` when the buffer is empty, 0 when bytes are waiting.
  EXPECT_EQ(driver.SerialRead(0), "");
  EXPECT_EQ(driver.Status(), status::kNothing);
  PeerFrontend::Arrive(peer, "OK\r");
  EXPECT_EQ(driver.SerialRead(0), "");
  EXPECT_EQ(driver.Status(), 0);
  EXPECT_EQ(driver.SerialWaiting(), 3);
}

TEST_F(SerialDriverTest, ReadLineEndings) {
  pm.Connect(1, peer);
  driver.SerialOpen(kPhoneBookMode);
  std::string line;

  PeerFrontend::Arrive(peer, "ATZ\r\nOK\r\n");
  // Both lines are already buffered. The call takes "ATZ" with its carriage return and line feed
  // and leaves the 4 bytes of "OK\r\n" for the next.
  driver.SerialReadLine(line, 5);
  EXPECT_EQ(line, "ATZ");
  EXPECT_EQ(driver.Status(), 0);
  driver.SerialReadLine(line, 5);
  EXPECT_EQ(line, "OK");
  EXPECT_EQ(driver.SerialWaiting(), 0);

  // Carriage return alone: the line comes back after a wait of 9 ticks for a line feed.
  PeerFrontend::Arrive(peer, "OK\r");
  std::uint32_t before = driver.SerialTicks();
  driver.SerialReadLine(line, 5);
  EXPECT_EQ(line, "OK");
  EXPECT_EQ(driver.Status(), 0);
  EXPECT_GE(driver.SerialTicks() - before, 9u);

  // A byte other than a line feed after the carriage return stays for the next read.
  PeerFrontend::Arrive(peer, "A\rB");
  driver.SerialReadLine(line, 5);
  EXPECT_EQ(line, "A");
  EXPECT_EQ(driver.SerialRead(5), "B");

  // Nothing arriving: time-out after 5 x 16 ticks with what came.
  PeerFrontend::Arrive(peer, "CONN");
  before = driver.SerialTicks();
  driver.SerialReadLine(line, 5);
  EXPECT_EQ(line, "CONN");
  EXPECT_EQ(driver.Status(), status::kTimeOut);
  EXPECT_GT(driver.SerialTicks() - before, 80u);
  EXPECT_LT(driver.SerialTicks() - before, 84u);
}

TEST_F(SerialDriverTest, ReadLineStopsAt256Bytes) {
  pm.Connect(1, peer);
  driver.SerialOpen(kPhoneBookMode);
  std::string line;
  // The 301 bytes come in portions of 100, 100 and 101, each small enough for the 128-byte buffer,
  // the later ones while the read is running.
  PeerFrontend::Arrive(peer, std::string(100, 'x'));
  peer.pending.emplace_back(std::chrono::milliseconds(20), std::string(100, 'y'));
  peer.pending.emplace_back(std::chrono::milliseconds(20), std::string(100, 'z') + "\r");
  // A wait of 0 still bridges the pauses between portions. The line ends at 100 + 100 + 56 = 256
  // bytes with status 0 although no carriage return was reached; the other 44 and the return stay
  // buffered.
  driver.SerialReadLine(line, 0);
  EXPECT_EQ(line, std::string(100, 'x') + std::string(100, 'y') + std::string(56, 'z'));
  EXPECT_EQ(driver.Status(), 0);
  EXPECT_EQ(driver.SerialRead(100), std::string(44, 'z') + "\r");
}

TEST_F(SerialDriverTest, SendTimesOutPerByteAndResumes) {
  pm.Connect(1, peer);
  driver.SerialOpen(kPhoneBookMode);
  // The peer takes this many more characters and then stalls; -1 lifts the limit. Two go out, and
  // the third waits out its own limit of about 90 ticks.
  peer.transmit_budget = 2;
  const std::uint32_t before = driver.SerialTicks();
  driver.SerialSend("ATDT5550199\r");
  EXPECT_EQ(driver.Status(), status::kTimeOut);
  EXPECT_EQ(peer.sent, "AT");
  EXPECT_GE(driver.SerialTicks() - before, 90u);
  EXPECT_LE(driver.SerialTicks() - before, 92u);

  // The same text again goes on from the character that was not sent.
  peer.transmit_budget = 4;
  // Sending resumes at index 2 and the budget of 4 lets "DT55" out, which leaves the resume
  // position at 6. "ATZ\r" has only 4 characters, so it starts over.
  driver.SerialSend("ATDT5550199\r");
  EXPECT_EQ(driver.Status(), status::kTimeOut);
  EXPECT_EQ(peer.sent, "ATDT55");
  // A shorter text than the resume position starts from its first character.
  peer.transmit_budget = -1;
  driver.SerialSend("ATZ\r");
  EXPECT_EQ(driver.Status(), 0);
  EXPECT_EQ(peer.sent, "ATDT55ATZ\r");
  // After a complete send the next starts at its beginning.
  driver.SerialSend("AT\r");
  EXPECT_EQ(peer.sent, "ATDT55ATZ\rAT\r");
}

TEST_F(SerialDriverTest, CloseRestoresUartControllerAndVector) {
  pm.Connect(1, peer);
  // 0x1B is 8 data bits (0x03) with parity on (0x08) and even (0x10). It differs from the 0x03 an
  // open sets, so the check after closing can tell a restored value from a leftover one.
  m.Out(0x3F8 + 3, 0x1B);  // someone left 8E1 there
  const std::uint8_t mask = m.In(0x21);
  // IRQ 4 must be blocked beforehand, or restoring the mask could not be told from leaving it as
  // the open set it.
  ASSERT_NE(mask & kIrq4, 0);
  driver.SerialOpen(kPhoneBookMode);
  ASSERT_EQ(driver.Status(), 0);
  driver.SerialClose();
  EXPECT_EQ(driver.Status(), 0);
  EXPECT_EQ(m.In(0x21), mask);
  EXPECT_EQ(m.In(0x3F8 + 1), 0);
  EXPECT_EQ(m.In(0x3F8 + 3), 0x1B);
  EXPECT_EQ(m.In(0x3F8 + 4), 0);
  EXPECT_FALSE(m.GetVector(0x0C).handler);
  EXPECT_EQ(peer.closes, 1);  // modem control back to 0: the line is let go

  // Closing a closed port: status 0 and nothing happens.
  driver.SerialClose();
  EXPECT_EQ(driver.Status(), 0);
  EXPECT_EQ(peer.closes, 1);
  driver.SerialSend("AT\r");
  EXPECT_EQ(driver.Status(), status::kNotOpen);
  EXPECT_EQ(peer.sent, "");
}

// This test does without the fixture because the driver has to be destroyed in an inner block
// while the machine and peer remain to be examined. It uses slot 2, so the clean-up must reach
// beyond the first slot.
TEST(SerialDriverEnd, CloseAllRunsWhenTheDriverGoes) {
  PeerMachine pm;
  ScriptedPeer::State peer;
  pm.Connect(2, peer);
  {
    phone::SerialDriver driver(pm.machine);
    driver.SerialSelect(2);
    driver.SerialOpen("COM2:1200,N,8,1,128,NON");
    ASSERT_EQ(driver.Status(), 0);
  }
  EXPECT_EQ(peer.closes, 1);
  EXPECT_NE(pm.machine.In(0x21) & kIrq3, 0);
  EXPECT_FALSE(pm.machine.GetVector(0x0B).handler);
}

TEST_F(SerialDriverTest, DelayCountsChangesOfTheTickByte) {
  const std::uint32_t before = driver.SerialTicks();
  driver.SerialDelay(0);
  EXPECT_LE(driver.SerialTicks() - before, 1u);
  const std::uint32_t start = driver.SerialTicks();
  // The sign is ignored: -20 waits 20 ticks. The delay of 0 before it returns within one tick.
  driver.SerialDelay(-20);
  EXPECT_EQ(driver.SerialTicks() - start, 20u);
}

TEST_F(SerialDriverTest, PortAddressesComeFromTheBiosDataArea) {
  m.PokeWord(0x404, 0x3E8);
  // The words are reported as they stand: COM4's is 0 here, without the standard address that an
  // open of COM3 falls back on.
  const std::array<std::uint16_t, 4> expected{0x3F8, 0x2F8, 0x3E8, 0};
  EXPECT_EQ(driver.SerialPortAddresses(), expected);
}

}  // namespace
