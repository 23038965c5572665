#pragma once
// The emulated PC: memory, ports, interrupt vectors and the firmware services the programs call.
// Not a CPU emulator: program code is C++ that calls these objects where it would have called an
// interrupt or touched an address.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "pc/bios_data.h"
#include "pc/command.h"
#include "pc/dos.h"
#include "pc/frontend.h"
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
  const std::uint8_t* cells;  // character, attribute; row after row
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
  bool MouseInstalled() const { return options_.mouse_driver; }
  const Profile& GetProfile() const { return options_.profile; }
  std::uint32_t Ticks();  // BIOS tick count (0040:006C), at 18.2065 Hz from the front-end's clock
  std::chrono::milliseconds Now() { return frontend_.Now(); }
  void Bell() { frontend_.Bell(); }
  Date SystemDate() const;
  void SetSystemDate(std::optional<Date> date) { date_override_ = date; }

  // ---- Input from the host ---------------------------------------------------------------
  // Every key, mouse move and button change of the real world enters here, from the front-end.
  // Events are handed to the BIOS and the driver in order; a change of the mouse buttons is held
  // back until the program has had a chance to see the one before, so no click gets lost.
  void HostKey(KeyCode key);
  void HostMouse(int row, int column, int buttons);  // cell from 1 and buttons held
  // Drop everything typed ahead, in the BIOS ring and on its way there.
  void DiscardTypeAhead();
  // Bytes from a serial line enter through Uart::Receive, from the backend's reader thread.

  // ---- Output to the host ----------------------------------------------------------------
  ScreenView View();
  // Changes whenever anything the front-end draws has changed.
  std::uint64_t ScreenGeneration() const { return generation_; }
  void Touch() { ++generation_; }

  // The program found nothing new: let the front-end present and collect input. After work
  // noted with NoteBusy the front-end only collects input, without waiting.
  void Yield();
  void NoteBusy() { busy_ = true; }
  // The program is busy drawing; present now and then without waiting.
  void PresentSoon();
  // Whether PresentSoon would present now: a counter drawn before then would never be seen.
  bool PresentDue() { return frontend_.Now() - last_present_ >= kPresentEvery; }

 private:
  struct HostEvent {
    bool is_key;
    KeyCode key;
    int row, column, buttons;
  };
  void ApplyHostEvents();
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
  std::deque<HostEvent> host_events_;
  std::uint64_t generation_ = 1;
  std::uint32_t cga_status_reads_ = 0;
  std::uint32_t mono_status_reads_ = 0;
  std::uint32_t tick_base_ = 0;
  std::uint32_t last_tick_seen_ = 0xFFFFFFFF;
  static constexpr std::chrono::milliseconds kPresentEvery{50};
  std::chrono::milliseconds start_{0}, last_present_{0};
  int mouse_buttons_sent_ = 0;
  std::optional<Date> date_override_;
  int interrupts_disabled_ = 0;
  bool busy_ = false;
  // Last, so the UARTs' backends (and their reader threads) go before anything they reach.
  std::unique_ptr<Pic> pic_;
  std::array<std::unique_ptr<Uart>, 4> uarts_;

 public:
  // How often the program touched the retrace port (tests see whether waiting happens).
  std::uint32_t CgaStatusReads() const { return cga_status_reads_; }
};

}  // namespace pc
