#include "pageedit/page_editor.h"

#include "kit/console/screen.h"
#include "kit/context/context.h"
#include "kit/mouse/mouse.h"

namespace pageedit {
namespace {

class PageEditor {
 public:
  PageEditor(pc::Machine& machine, std::string command_line)
      : k_(machine, std::move(command_line)) {}

  kit::RunResult Run() {
    return kit::RunProgram(k_, [this] {
      if (!kit::LaunchTokenMatches(k_)) {
        kit::Refuse(k_, kit::kEditorRefusalText, true);
        return;
      }
      kit::MouseInit(k_);
      kit::MouseCursor(k_, -2, -2);
      kit::Locate(k_, {}, {}, 0);
      LoadColours();
      kit::MouseHide(k_);  // the way out leaves the screen to the shell
    });
  }

 private:
  // Read again before every return to the option menu, so a change the shell made meanwhile
  // takes effect.
  void LoadColours() { kit::FillSchemeFromConfig(k_, scheme_); }

  kit::Context k_;
  kit::ColourScheme scheme_ = kit::StandardScheme(15);
};

}  // namespace

kit::RunResult Run(pc::Machine& machine, std::string command_line) {
  return PageEditor(machine, std::move(command_line)).Run();
}

}  // namespace pageedit
