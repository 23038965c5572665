// SPDX-License-Identifier: MIT
// The 8250 and the interrupt controller as a driver sees them through the ports.
#include <gtest/gtest.h>

#include "pc/pic.h"
#include "pc/uart.h"
#include "tests/phone/serial/scripted_peer.h"

namespace {

using tavo_test::PeerFrontend;
using tavo_test::PeerMachine;
using tavo_test::ScriptedPeer;

// Programs the serial port and the interrupt controller through port reads and writes, as a driver
// would, and checks what comes out at the far end. The serial tests connect a scripted peer as
// COM2 and read the line settings and bytes it received, or let bytes arrive and watch an
// interrupt handler collect them. The last test raises requests on the controller directly and
// counts handler runs.
constexpr std::uint16_t kCom2 = 0x2F8;

TEST(Uart, MissingOrRefusedLineAnswersLikeNoUart) {
  PeerMachine pm;
  pc::Machine& m = pm.machine;
  for (std::uint16_t r = 0; r < 8; ++r) EXPECT_EQ(m.In(kCom2 + r), 0xFF) << r;  // no backend
  ScriptedPeer::State refusing;
  refusing.can_open = false;
  pm.Connect(2, refusing);
  EXPECT_EQ(m.In(kCom2 + 3), 0x03);  // present until the driver starts programming it
  m.Out(kCom2 + 3, 0x83);
  m.Out(kCom2, 0x60);
  EXPECT_EQ(m.In(kCom2), 0xFF);
}

TEST(Uart, DivisorAndLineControlBecomeTheLineSettings) {
  PeerMachine pm;
  pc::Machine& m = pm.machine;
  ScriptedPeer::State peer;
  pm.Connect(2, peer);
  // Bit 0x80 turns the first two ports into the divisor latch. In 0x1A, 0x02 selects 7 bits, 0x08
  // enables parity, 0x10 makes it even, and a clear 0x04 means one stop bit.
  m.Out(kCom2 + 3, 0x80 | 0x1A);  // 7 data bits, even parity
  EXPECT_EQ(peer.opens, 1);
  m.Out(kCom2, 0x0C);
  m.Out(kCom2 + 1, 0x00);
  EXPECT_EQ(m.In(kCom2), 0x0C);
  // Clearing 0x80 ends divisor access. The divisor is 0x000C, so the speed is 115200 / 12 = 9600.
  m.Out(kCom2 + 3, 0x1A);
  EXPECT_EQ(peer.line.speed, 9600);
  EXPECT_EQ(peer.line.data_bits, 7);
  EXPECT_EQ(peer.line.parity, pc::Parity::kEven);
  EXPECT_EQ(peer.line.stop_bits, 1);
  m.Out(kCom2 + 4, 0x03);
  EXPECT_TRUE(peer.dtr);
  EXPECT_TRUE(peer.rts);
  m.Out(kCom2, 'A');
  EXPECT_EQ(peer.sent, "A");
  EXPECT_EQ(m.In(kCom2 + 5) & 0x20, 0x20);
  peer.transmit_budget = 0;
  EXPECT_EQ(m.In(kCom2 + 5) & 0x20, 0);
  m.Out(kCom2 + 4, 0x00);  // neither DTR nor OUT2: the line is let go
  EXPECT_EQ(peer.closes, 1);
}

TEST(Uart, ReceivedBytesRaiseTheIrqOnlyWithInterruptEnableAndOut2) {
  PeerMachine pm;
  pc::Machine& m = pm.machine;
  ScriptedPeer::State peer;
  pm.Connect(2, peer);
  std::string seen;
  // Vector 0x0B is 8 + 3, for IRQ 3. The loop drains the receiver before the end-of-interrupt;
  // without that, IRQ 3 would stay in service and "c" would not be delivered.
  m.SetVector(0x0B, {0x1000, 0, [&] {
                       while (m.In(kCom2 + 5) & 0x01) seen += static_cast<char>(m.In(kCom2));
                       m.Out(0x20, 0x20);
                     }});
  m.Out(kCom2 + 3, 0x83);
  m.Out(kCom2 + 3, 0x03);
  m.Out(0x21, m.In(0x21) & ~0x08);
  m.Out(kCom2 + 4, 0x03);  // DTR and RTS, no OUT2
  m.Out(kCom2 + 1, 0x01);
  PeerFrontend::Arrive(peer, "ab");
  EXPECT_EQ(seen, "");
  EXPECT_EQ(m.In(kCom2 + 5) & 0x01, 0x01);
  m.Out(kCom2 + 4, 0x0B);  // OUT2 lets the waiting bytes interrupt
  EXPECT_EQ(seen, "ab");
  PeerFrontend::Arrive(peer, "c");
  EXPECT_EQ(seen, "abc");
}

TEST(Pic, MaskedOrDisabledInterruptsWaitAndEoiEndsService) {
  PeerMachine pm;
  pc::Machine& m = pm.machine;
  pc::Pic& pic = m.InterruptController();
  EXPECT_EQ(m.In(0x21), 0xB8);
  int runs = 0;
  bool send_eoi = true;
  m.SetVector(0x0C, {0x1000, 0, [&] {
                       ++runs;
                       if (send_eoi) m.Out(0x20, 0x20);
                     }});
  pic.Raise(4);
  EXPECT_EQ(runs, 0);  // masked
  m.Out(0x21, 0xA8);
  EXPECT_EQ(runs, 1);  // delivered once unmasked

  m.DisableInterrupts();
  pic.Raise(4);
  EXPECT_EQ(runs, 1);
  m.EnableInterrupts();
  EXPECT_EQ(runs, 2);

  send_eoi = false;
  pic.Raise(4);
  // The first raise runs the handler, which sends no end-of-interrupt, so this one stays pending
  // until the write below.
  pic.Raise(4);
  EXPECT_EQ(runs, 3);  // still in service
  m.Out(0x20, 0x20);
  EXPECT_EQ(runs, 4);
  // Runs one and two each sent one and the test sent the third; run four sent none.
  EXPECT_EQ(pic.EndOfInterrupts(), 3);
}

}  // namespace
