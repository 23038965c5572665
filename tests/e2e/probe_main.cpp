// SPDX-License-Identifier: MIT
// A small program run through the terminal front-end by the end-to-end test: known glyphs in
// known colours on row 1, then each key it reads on row 3 and each left press on row 4, until q;
// started with "fail", it throws. The key b starts long work that calls nothing: "working" on
// row 5, then "done" after 1.5 s.
#include <array>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/module/module_host.h"
#include "kit/console/screen.h"
#include "kit/context/context.h"
#include "kit/mouse/mouse.h"
#include "kit/region/region.h"

namespace {

void Show(kit::Context& k, int row, const std::string& text) {
  kit::Locate(k, row, 1);
  kit::SetColour(k, 7, 0);
  kit::PutText(k, text + std::string(40 - text.size(), ' '));
}

host::ModuleOutcome Probe(pc::Machine& machine, std::string command_line) {
  if (command_line == "fail") throw std::runtime_error("the probe failed on purpose");
  kit::Context k(machine, std::move(command_line));
  kit::ClearWindow(k);
  // Bright yellow on blue (1Eh), then a blinking bright red on black (8Ch), then an é.
  constexpr std::array<std::uint16_t, 8> kGlyphs{0x1E01, 0x1E10, 0x1E1B, 0x1EC4,
                                                 0x1EDB, 0x1EFE, 0x8C42, 0x0782};
  kit::RestoreRegion(k, 1, 1, 1, 8, kGlyphs);
  kit::MouseInit(k);
  kit::MouseCursorInverted(k);
  kit::MouseShow(k);
  for (;;) {
    if (const auto key = machine.Keyboard().Peek()) {
      machine.Keyboard().Read();
      if (key->ch == 'q') break;
      if (key->ch == 'b') {
        Show(k, 5, "starting");
        Show(k, 5, "working");
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        volatile std::uint64_t spins = 0;
        while (std::chrono::steady_clock::now() < end) spins = spins + 1;
        Show(k, 5, "done");
      }
      Show(k, 3, "key " + std::to_string(key->ch) + "," + std::to_string(key->scan));
    }
    const pc::MousePresses press = machine.Mouse().PressInfo(0);
    if (press.count > 0)
      Show(k, 4,
           "press " + std::to_string(press.x / 8 + 1) + "," + std::to_string(press.y / 8 + 1));
  }
  kit::MouseHide(k);
  return {0, {}};
}

}  // namespace

int main(int argc, char** argv) {
  return host::RunModule(argc, argv, Probe);
}
