// SPDX-License-Identifier: MIT
#include "pc/machine.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <new>
#include <utility>

#include "pc/pic.h"
#include "pc/uart.h"

namespace pc {
namespace {

constexpr std::size_t kMemorySize = 0x100000;
constexpr double kTicksPerSecond = 18.2065;
// Keys arriving while the program has not asked for one for this long (about a tick) are
// typed ahead.
constexpr std::chrono::milliseconds kTypeAheadAfter{55};
// Reads that find nothing new after input or drawing that go on without waiting, before the
// waits last until input: a one-off look at the mouse between two pieces of work must not
// stall the work.
constexpr int kQuickYields = 8;
// A loop that draws something new around every poll, without input, goes on at once for
// kQuickYields polls and is then paced to a frame this long, so that it does not spin.
constexpr std::chrono::milliseconds kRedrawPace{20};
// A program that read the clock or a device's status this recently is watching it: its waits
// end at the next tick.
constexpr std::chrono::milliseconds kWatching{1000};

std::uint32_t TicksSinceMidnight() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const long seconds = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
  return static_cast<std::uint32_t>(seconds * kTicksPerSecond);
}

}  // namespace

Machine::Machine(Frontend& frontend, MachineOptions options)
    : frontend_(frontend),
      options_(std::move(options)),
      memory_(static_cast<std::uint8_t*>(std::calloc(kMemorySize, 1)), std::free),
      video_(*this, options_.profile),
      keyboard_(*this),
      mouse_(*this),
      dos_(*this),
      lpt1_(*this) {
  if (!memory_) throw std::bad_alloc();
  start_ = frontend_.Now();
  tick_base_ = TicksSinceMidnight();
  keyboard_.Clear();
  // Equipment the BIOS found: COM1 and COM2, LPT1.
  PokeWord(bda::kComBase + 0, port::kCom1);
  PokeWord(bda::kComBase + 2, port::kCom2);
  PokeWord(bda::kLptBase, 0x378);
  video_.SetMode(options_.profile.mono_controller ? 7 : 3);
  if (options_.mouse_driver) {
    // Any non-zero address tells a program that a driver is resident.
    SetVector(vec::kMouse, {0xC800, 0x0010, {}});
  }
  pic_ = std::make_unique<Pic>(*this);
  AttachPorts(port::kPicCommand, 2, *pic_);
  // The board's wiring: COM1 and COM3 on IRQ 4, COM2 and COM4 on IRQ 3.
  constexpr std::array<std::pair<std::uint16_t, int>, 4> kComPorts{
      {{port::kCom1, 4}, {port::kCom2, 3}, {port::kCom3, 4}, {port::kCom4, 3}}};
  for (std::size_t i = 0; i < kComPorts.size(); ++i) {
    uarts_[i] = std::make_unique<Uart>(*this, kComPorts[i].first, kComPorts[i].second);
    AttachPorts(kComPorts[i].first, uart::kRegisterCount, *uarts_[i]);
  }
}

Machine::~Machine() {
  frontend_.Detach(*this);
  for (auto& u : uarts_) u.reset();  // stops reader threads while the lock still exists
}

Uart& Machine::SerialPort(int com) {
  return *uarts_.at(static_cast<std::size_t>(com - 1));
}

// ---- Memory ------------------------------------------------------------------------------

std::uint8_t Machine::Peek(Address a) {
  a &= 0xFFFFF;
  if (a == bda::kTickCount) Ticks();
  return memory_[a];
}

std::uint16_t Machine::PeekWord(Address a) {
  return Peek(a) | (Peek(a + 1) << 8);
}

std::uint32_t Machine::PeekDword(Address a) {
  return PeekWord(a) | (std::uint32_t{PeekWord(a + 2)} << 16);
}

void Machine::Poke(Address a, std::uint8_t v) {
  a &= 0xFFFFF;
  if (InVideoMemory(a)) {
    if (memory_[a] == v) return;
    // A front-end may present from a thread of its own while the program works (ScreenView).
    std::atomic_ref<std::uint8_t>(memory_[a]).store(v, std::memory_order_relaxed);
    Touch();
    return;
  }
  memory_[a] = v;
}

void Machine::PokeWord(Address a, std::uint16_t v) {
  Poke(a, v & 0xFF);
  Poke(a + 1, v >> 8);
}

void Machine::PokeDword(Address a, std::uint32_t v) {
  PokeWord(a, v & 0xFFFF);
  PokeWord(a + 2, v >> 16);
}

// ---- Ports -------------------------------------------------------------------------------

std::uint8_t Machine::In(std::uint16_t port) {
  switch (port) {
    case port::kCgaStatus: {
      // Bit 0 alternates, so a wait for the start of a retrace ends on the next read.
      const std::uint8_t v = (cga_status_reads_++ & 1) ? 0x09 : 0x00;
      return v;
    }
    case port::kMonoStatus: {
      const bool toggle = options_.profile.hercules && (mono_status_reads_++ & 1);
      return toggle ? 0x80 : 0x00;
    }
    default:
      break;
  }
  auto it = ports_.find(port);
  if (it == ports_.end()) return 0xFF;
  NoteWatching();  // a UART's status, say: what it waits for is not input
  return it->second->In(port);
}

void Machine::Out(std::uint16_t port, std::uint8_t value) {
  auto it = ports_.find(port);
  if (it != ports_.end()) it->second->Out(port, value);
}

void Machine::AttachPorts(std::uint16_t first, std::uint16_t count, PortDevice& device) {
  for (std::uint16_t p = first; p < first + count; ++p) ports_[p] = &device;
}

void Machine::DetachPorts(PortDevice& device) {
  std::erase_if(ports_, [&](const auto& entry) { return entry.second == &device; });
}

// ---- Interrupts --------------------------------------------------------------------------

Machine::Vector Machine::GetVector(int n) const {
  std::lock_guard lock(interrupt_lock_);
  auto it = vectors_.find(n);
  return it == vectors_.end() ? Vector{} : it->second;
}

void Machine::SetVector(int n, Vector v) {
  std::lock_guard lock(interrupt_lock_);
  memory_[ivt::Vector(n)] = v.offset & 0xFF;
  memory_[ivt::Vector(n) + 1] = v.offset >> 8;
  memory_[ivt::Vector(n) + 2] = v.segment & 0xFF;
  memory_[ivt::Vector(n) + 3] = v.segment >> 8;
  vectors_[n] = std::move(v);
}

void Machine::EnableInterrupts() {
  if (--interrupts_disabled_ == 0) pic_->DeliverPending();
  interrupt_lock_.unlock();
}

// ---- Clock -------------------------------------------------------------------------------

std::uint32_t Machine::Ticks() {
  auto compute = [&] {
    const auto elapsed = (frontend_.Now() - start_).count();
    const auto ticks = static_cast<std::uint64_t>(elapsed * kTicksPerSecond / 1000.0);
    return static_cast<std::uint32_t>((tick_base_ + ticks) % kTicksPerDay);
  };
  std::uint32_t t = compute();
  NoteWatching();
  // One read of an unchanged count is a look at the clock and never waits; reading it again
  // unchanged is a wait for the next tick. A loop that notes the count and then waits for it
  // to change so waits one tick a pass, not two.
  same_tick_reads_ = t == last_tick_seen_ ? same_tick_reads_ + 1 : 0;
  if (same_tick_reads_ >= 2) {
    Yield();
    t = compute();
    if (t != last_tick_seen_) same_tick_reads_ = 0;
  }
  last_tick_seen_ = t;
  for (int i = 0; i < 4; ++i) memory_[bda::kTickCount + i] = (t >> (8 * i)) & 0xFF;
  return t;
}

std::chrono::milliseconds Machine::NextTickAt(std::chrono::milliseconds now) const {
  // Whole ticks and milliseconds by truncation (the times are never negative), so the machine
  // needs no maths library.
  const double elapsed = static_cast<double>((now - start_).count());
  const auto next = static_cast<long long>(elapsed * kTicksPerSecond / 1000.0) + 1;
  const double at = static_cast<double>(next) * 1000.0 / kTicksPerSecond;
  auto at_ms = static_cast<long long>(at);
  if (static_cast<double>(at_ms) < at) ++at_ms;
  return start_ + std::chrono::milliseconds(at_ms);
}

// ---- Date ------------------------------------------------------------------------------------

Date Machine::SystemDate() const {
  if (date_override_) return *date_override_;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// ---- Host input --------------------------------------------------------------------------

void Machine::HostKey(KeyCode key) {
  const auto at = waiting_since_.value_or(frontend_.Now());
  const bool typed_ahead = !key_asked_at_ || at - *key_asked_at_ > kTypeAheadAfter;
  keys_.push_back({key, typed_ahead});
  if (!typed_ahead) return;
  // As on the PC, it lands in the ring behind everything that came before it.
  for (QueuedKey& k : keys_) k.typed_ahead = true;
  StoreTypedAhead();
}

void Machine::StoreTypedAhead() {
  while (!keys_.empty() && keys_.front().typed_ahead && keyboard_.Store(keys_.front().key))
    keys_.pop_front();
}

void Machine::KeyRequested() {
  key_asked_at_ = frontend_.Now();
  key_asked_ = true;
  StoreTypedAhead();
  if (!keys_.empty() && keyboard_.Empty()) {
    keyboard_.Store(keys_.front().key);
    keys_.pop_front();
  }
}

void Machine::HostMouse(int row, int column, int buttons) {
  buttons &= 7;
  if (!mouse_events_.empty()) {
    // A move after a move with the same buttons replaces it; a press or release stays.
    const int before = mouse_events_.size() > 1 ? mouse_events_[mouse_events_.size() - 2].buttons
                                                : mouse_buttons_sent_;
    MouseEvent& last = mouse_events_.back();
    if (last.buttons == buttons && before == buttons) {
      last.row = row;
      last.column = column;
      return;
    }
  }
  mouse_events_.push_back({row, column, buttons});
}

void Machine::DiscardTypeAhead() {
  frontend_.Collect(*this);
  std::erase_if(keys_, [](const QueuedKey& k) { return k.typed_ahead; });
  keyboard_.Clear();
}

bool Machine::HandOverMouse() {
  bool handed = false;
  while (!mouse_events_.empty()) {
    const MouseEvent e = mouse_events_.front();
    mouse_events_.pop_front();
    mouse_.HostUpdate((e.column - 1) * mouse_.CellWidth(), (e.row - 1) * mouse_.CellHeight(),
                      e.buttons);
    handed = true;
    if (e.buttons != mouse_buttons_sent_) {
      mouse_buttons_sent_ = e.buttons;
      break;  // let the program see this button state before the next one
    }
  }
  return handed;
}

// ---- Waiting -----------------------------------------------------------------------------

std::optional<std::chrono::milliseconds> Machine::WaitLimit(std::chrono::milliseconds now) {
  std::optional<std::chrono::milliseconds> until;  // nothing: until input arrives
  // A key still queued for a program that polls the keyboard is taken at its next look.
  if (stirred_ || (key_asked_ && !keys_.empty())) {
    until = now;
    quick_yields_ = kQuickYields;
    redraw_yields_ = 0;
  } else if (ScreenGeneration() != yielded_generation_) {
    // It drew: the front-end presents and the program goes on at once, unless it has drawn
    // around every poll for a while without input.
    until = ++redraw_yields_ > kQuickYields ? now + kRedrawPace : now;
    quick_yields_ = kQuickYields;
  } else if (quick_yields_ > 0) {
    // A few reads between two pieces of work go on at once; only a poll loop blocks.
    --quick_yields_;
    until = now;
    redraw_yields_ = 0;
  } else {
    redraw_yields_ = 0;
  }
  stirred_ = false;
  key_asked_ = false;
  yielded_generation_ = ScreenGeneration();
  const auto earliest = [&](std::chrono::milliseconds t) {
    until = until ? std::min(*until, t) : t;
  };
  if (now.count() - watched_at_ms_ < kWatching.count()) earliest(NextTickAt(now));
  if (const auto due = lpt1_.NextDeadline()) earliest(*due);
  return until;
}

void Machine::Yield() {
  lpt1_.Idle();                 // a print run left idle long enough becomes a job
  if (HandOverMouse()) return;  // something new for the program already: no wait
  const auto now = frontend_.Now();
  const auto until = WaitLimit(now);
  last_present_ = now;  // the front-end presents before it waits
  waiting_since_ = now;
  frontend_.Idle(*this, until);
  waiting_since_.reset();
  HandOverMouse();
}

void Machine::WaitUntil(std::chrono::milliseconds until) {
  for (auto now = frontend_.Now(); now < until; now = frontend_.Now()) {
    lpt1_.Idle();
    auto limit = until;
    if (const auto due = lpt1_.NextDeadline()) limit = std::max(now, std::min(limit, *due));
    last_present_ = now;
    yielded_generation_ = ScreenGeneration();
    // Input that arrives goes to the machine and waits there: a wait for time ends on time.
    frontend_.Idle(*this, limit);
  }
}

void Machine::PresentSoon() {
  const auto now = frontend_.Now();
  if (now - last_present_ < kPresentEvery) {
    // Shown a frame after the last present even if the program writes nothing more.
    frontend_.PresentBy(*this, last_present_ + kPresentEvery);
    return;
  }
  last_present_ = now;
  frontend_.Present(*this);
}

// ---- Output ------------------------------------------------------------------------------

ScreenView Machine::View() {
  const VideoModeInfo mode = video_.GetMode();
  const Address page = video_.ActivePageBase();
  ScreenView v{};
  v.cells = &memory_[page];
  v.columns = mode.columns;
  v.rows = video_.Rows();
  v.mono = options_.profile.mono_controller;
  v.cursor_shape = video_.GetCursorShape();
  v.cursor = video_.GetCursorPosition(mode.active_page);
  v.cursor_visible = (v.cursor_shape.start & 0x20) == 0;
  v.pointer_visible = options_.mouse_driver && mouse_.PointerVisible();
  v.pointer_column = mouse_.X() / mouse_.CellWidth();
  v.pointer_row = mouse_.Y() / mouse_.CellHeight();
  v.pointer_screen_mask = mouse_.ScreenMask();
  v.pointer_cursor_mask = mouse_.CursorMask();
  return v;
}

}  // namespace pc
