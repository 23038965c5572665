#include "checkbook/checkbook.h"

#include "kit/context/context.h"
#include "kit/mouse/mouse.h"

namespace checkbook {
namespace {

class Checkbook {
 public:
  Checkbook(pc::Machine& machine, std::string command_line)
      : k_(machine, std::move(command_line)) {}

  // The register needs no launch token: it runs whatever its command line holds.
  kit::RunResult Run() {
    return kit::RunProgram(k_, [this] {
      k_.SetErrorPolicy(kit::ErrorPolicy::kBeepAndGoOn);
      kit::MouseInit(k_);
      kit::MouseCursor(k_, -2, -2);
      // Monochrome unless CONFIG.IFO says otherwise, so a missing or short file leaves B&W.
      kit::FillSchemeFromConfig(k_, scheme_, {"", "", "B&W", ""});
      k_.Files().CloseAll();  // the way out
    });
  }

 private:
  kit::Context k_;
  kit::ColourScheme scheme_ = CheckbookScheme();
};

}  // namespace

kit::ColourScheme CheckbookScheme() {
  return kit::ColourScheme(
      {{3, 7}, {11, 7}, {12, 7}, {14, 7}, {15, 7}, {10, 7}, {6, 7}, {1, 7}, {4, 0}});
}

kit::RunResult Run(pc::Machine& machine, std::string command_line) {
  return Checkbook(machine, std::move(command_line)).Run();
}

}  // namespace checkbook
