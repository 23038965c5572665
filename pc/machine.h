// SPDX-License-Identifier: MIT
#pragma once
// The emulated PC: memory, ports, interrupt vectors and the firmware services the programs call.
// Not a CPU emulator: program code is C++ that calls these objects where it would have called an
// interrupt or touched an address.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "pc/bios_data.h"
#include "pc/command.h"
#include "pc/dos.h"
#include "pc/frontend.h"
#include "pc/history_limits.h"
#include "pc/keyboard.h"
#include "pc/keys.h"
#include "pc/mouse_driver.h"
#include "pc/printer.h"
#include "pc/profile.h"
#include "pc/video.h"

namespace pc {

class Pic;
class Uart;

// A device that answers a range of I/O ports (the UARTs).
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
};

// What the front-end draws: the active page, the cursor and the mouse pointer.
struct ScreenView {
  // Character, attribute; row after row. Another thread reads the bytes only through
  // std::atomic_ref (the machine stores them that way), and only until the machine's
  // Frontend::Detach.
  const std::uint8_t* cells;
  int columns;
  int rows;
  bool mono;
  bool cursor_visible;
  CursorPosition cursor;
  CursorShape cursor_shape;
  bool pointer_visible;
  int pointer_row;  // from 0
  int pointer_column;
  std::uint16_t pointer_screen_mask;
  std::uint16_t pointer_cursor_mask;
};

struct Date {  // int 21h/2Ah
  int year;
  int month;
  int day;
};

struct MachineOptions {
  Profile profile = DefaultProfile();
  bool mouse_driver = true;
};

class Machine {
 public:
  explicit Machine(Frontend& frontend, MachineOptions options = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // ---- Memory ----------------------------------------------------------------------------
  std::uint8_t Peek(Address a);
  std::uint16_t PeekWord(Address a);
  std::uint32_t PeekDword(Address a);
  void Poke(Address a, std::uint8_t v);
  void PokeWord(Address a, std::uint16_t v);
  void PokeDword(Address a, std::uint32_t v);

  // ---- I/O ports -------------------------------------------------------------------------
  std::uint8_t In(std::uint16_t port);
  void Out(std::uint16_t port, std::uint8_t value);
  void AttachPorts(std::uint16_t first, std::uint16_t count, PortDevice& device);
  void DetachPorts(PortDevice& device);

  // ---- Interrupts ------------------------------------------------------------------------
  // An installed interrupt routine: the segment:offset the vector table shows and the C++ code
  // that runs where the hardware would jump.
  struct Vector {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::function<void()> handler;
  };
  Vector GetVector(int n) const;
  void SetVector(int n, Vector v);
  // CLI/STI: the lock a hardware interrupt takes while its routine runs. An IRQ raised while
  // interrupts are disabled runs when the outermost section ends.
  void DisableInterrupts() {
    interrupt_lock_.lock();
    ++interrupts_disabled_;
  }
  void EnableInterrupts();
  bool InterruptsDisabled() const { return interrupts_disabled_ > 0; }  // with the lock held
  std::recursive_mutex& InterruptLock() { return interrupt_lock_; }

  // ---- Devices ---------------------------------------------------------------------------
  Pic& InterruptController() { return *pic_; }
  // The UART at COM1..COM4's standard address (3F8h, 2F8h, 3E8h, 2E8h); without a backend it
  // answers like a missing UART.
  Uart& SerialPort(int com);

  // ---- Firmware services -----------------------------------------------------------------
  VideoBios& Video() { return video_; }
  KeyboardBios& Keyboard() { return keyboard_; }
  MouseDriver& Mouse() { return mouse_; }
  pc::Dos& Dos() { return dos_; }
  PrinterBios& Printer() { return lpt1_; }
  // The command interpreter; none until the host attaches one.
  CommandRunner* Commands() { return commands_.get(); }
  void SetCommandRunner(std::unique_ptr<CommandRunner> runner) { commands_ = std::move(runner); }
  // What the kit's history journals may keep; the defaults until the host sets its own.
  const HistoryLimits& History() const { return history_; }
  void SetHistoryLimits(HistoryLimits limits) { history_ = limits; }
  bool MouseInstalled() const { return options_.mouse_driver; }
  const Profile& GetProfile() const { return options_.profile; }
  // BIOS tick count (0040:006C), at 18.2065 Hz from the front-end's clock. A read that finds the
  // count unchanged for the second time in a row yields, and that wait ends at the next tick.
  std::uint32_t Ticks();
  std::chrono::milliseconds Now() { return frontend_.Now(); }
  void Bell() { frontend_.Bell(); }
  Date SystemDate() const;
  void SetSystemDate(std::optional<Date> date) { date_override_ = date; }

  // ---- Input from the host ---------------------------------------------------------------
  // Every key, mouse move and button change of the real world enters here, from the front-end.
  // Keys wait in the machine's own queue and the next one enters the BIOS ring when the program
  // asks for a key (a read or a peek) and finds the ring empty, so keys that arrive together
  // are taken one at a time. A key that arrives while the program has not asked for a key for
  // about a tick is typed ahead: it goes into the ring at once, with every key queued before
  // it, and DiscardTypeAhead drops it. Mouse events are handed to the driver at the program's
  // next look; a change of the buttons is held back until the program has had a chance to see
  // the one before, so no click gets lost. Moves in a row with the same buttons are merged.
  void HostKey(KeyCode key);
  void HostMouse(int row, int column, int buttons);  // cell from 1 and buttons held
  // Drop everything typed ahead, in the BIOS ring and on its way there, after collecting what
  // the front-end has already received.
  void DiscardTypeAhead();
  // Bytes from a serial line enter through Uart::Receive, from the backend's reader thread;
  // an interrupt routine that ran there ends the front-end's wait.
  void WakeFrontend() { frontend_.Wake(); }

  // ---- What the firmware tells the machine -----------------------------------------------
  // The keyboard BIOS: the program asks for a key. Hands the next queued key to the ring when
  // the ring is empty.
  void KeyRequested();
  // The program took input (a key from the ring, a changed mouse reading): its next wait
  // presents without waiting.
  void NoteInput() { stirred_ = true; }
  // The program read a device's status (a printer not ready yet): its waits end at the next
  // tick, so it sees the change without input.
  void NoteWatching() { watched_at_ms_ = frontend_.Now().count(); }

  // ---- Output to the host ----------------------------------------------------------------
  ScreenView View();
  // Changes whenever anything the front-end draws has changed. Read from a front-end's
  // presenting thread too; only the program's thread changes it.
  std::uint64_t ScreenGeneration() const { return generation_.load(std::memory_order_relaxed); }
  void Touch() { generation_.store(ScreenGeneration() + 1, std::memory_order_relaxed); }

  // The program found nothing new: let the front-end present and wait for input. The wait
  // ends at once after input, drawing or other work (NoteBusy); once the program has only
  // polled for a while it lasts until input arrives, the next tick when the program watches
  // the clock, or the printer's next deadline.
  void Yield();
  // A wait for time (a note of a tune): presents, and waits without using the processor until
  // `until` on the Now() clock, whatever the program read before. Input arriving meanwhile is
  // handed to the machine and waits there for the program.
  void WaitUntil(std::chrono::milliseconds until);
  void NoteBusy() { stirred_ = true; }
  // The program wrote to the screen: present when the last present is a frame (50 ms) old,
  // else ask the front-end to present at the end of that frame (Frontend::PresentBy).
  void PresentSoon();
  // Whether PresentSoon would present now: a counter drawn before then would never be seen.
  bool PresentDue() { return frontend_.Now() - last_present_ >= kPresentEvery; }

 private:
  struct QueuedKey {
    KeyCode key;
    bool typed_ahead;
  };
  struct MouseEvent {
    int row, column, buttons;
  };
  void StoreTypedAhead();
  bool HandOverMouse();  // true when the driver got something new
  std::optional<std::chrono::milliseconds> WaitLimit(std::chrono::milliseconds now);
  std::chrono::milliseconds NextTickAt(std::chrono::milliseconds now) const;
  bool InVideoMemory(Address a) const { return a >= 0xA0000 && a < 0xC0000; }

  Frontend& frontend_;
  MachineOptions options_;
  // The megabyte of the PC's address space, from calloc: pages the programs never touch (most
  // of it) are never made resident.
  std::unique_ptr<std::uint8_t[], void (*)(void*)> memory_;
  std::map<int, Vector> vectors_;
  std::map<std::uint16_t, PortDevice*> ports_;
  mutable std::recursive_mutex interrupt_lock_;  // GetVector reads under it too
  VideoBios video_;
  KeyboardBios keyboard_;
  MouseDriver mouse_;
  pc::Dos dos_;
  PrinterBios lpt1_;
  std::unique_ptr<CommandRunner> commands_;
  HistoryLimits history_;
  std::deque<QueuedKey> keys_;
  std::deque<MouseEvent> mouse_events_;
  int mouse_buttons_sent_ = 0;
  // When the program last asked for a key; nothing before its first request.
  std::optional<std::chrono::milliseconds> key_asked_at_;
  // Set while the front-end waits in a yield: when the wait began. Keys arriving in the wait
  // count from then, as the program was polling when it began.
  std::optional<std::chrono::milliseconds> waiting_since_;
  // When the program last read the clock or a device's status (ms on the front-end's clock):
  // it is watching for something that is not input, so its waits end at the next tick. An
  // interrupt routine reading a UART on a reader thread sets it too.
  std::atomic<std::int64_t> watched_at_ms_{std::numeric_limits<std::int64_t>::min() / 2};
  bool stirred_ = true;     // input taken or work done since the last yield
  bool key_asked_ = false;  // the program asked for a key since the last yield
  int quick_yields_ = 0;    // yields left that go on at once although nothing was new
  int redraw_yields_ = 0;   // yields in a row that found the screen drawn and no input
  std::uint64_t yielded_generation_ = 0;
  std::atomic<std::uint64_t> generation_{1};
  std::uint32_t cga_status_reads_ = 0;
  std::uint32_t mono_status_reads_ = 0;
  std::uint32_t tick_base_ = 0;
  std::uint32_t last_tick_seen_ = 0xFFFFFFFF;
  int same_tick_reads_ = 0;  // reads in a row that found last_tick_seen_ again
  static constexpr std::chrono::milliseconds kPresentEvery{50};
  std::chrono::milliseconds start_{0}, last_present_{0};
  std::optional<Date> date_override_;
  int interrupts_disabled_ = 0;
  // Last, so the UARTs' backends (and their reader threads) go before anything they reach.
  std::unique_ptr<Pic> pic_;
  std::array<std::unique_ptr<Uart>, 4> uarts_;

 public:
  // How often the program touched the retrace port (tests see whether waiting happens).
  std::uint32_t CgaStatusReads() const { return cga_status_reads_; }
};

// Interrupts off for one scope, as a CLI ... STI pair around a critical section.
class InterruptsOff {
 public:
  explicit InterruptsOff(Machine& machine) : machine_(machine) { machine_.DisableInterrupts(); }
  ~InterruptsOff() { machine_.EnableInterrupts(); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  Machine& machine_;
};

}  // namespace pc
