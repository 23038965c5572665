// SPDX-License-Identifier: MIT
// Drawing of command labels; the tables and the hit test are in the header.
#include "kit/console/commands.h"

#include "kit/console/screen.h"

namespace kit {

// Cuts a label into three views of the caller's text and draws them from a single Locate, since
// each PutText leaves the cursor where the next part starts. "(D)elete" gives "(", "D" and
// ")elete".
LabelParts SplitLabel(std::string_view label) {
  const std::size_t open = label.find_first_of("([<");
  if (open == std::string_view::npos) return {{}, label, {}};
  const char closing = label[open] == '(' ? ')' : label[open] == '[' ? ']' : '>';
  const std::size_t close = label.find(closing, open + 1);
  // An opening bracket without its partner, as in "<-", leaves the whole label in the key colour.
  if (close == std::string_view::npos) return {{}, label, {}};
  return {label.substr(0, open + 1), label.substr(open + 1, close - open - 1), label.substr(close)};
}

void DrawLabel(Context& k, int row, int column, std::string_view label,
               const CommandColours& colours) {
  const LabelParts parts = SplitLabel(label);
  Locate(k, row, column);
  SetColour(k, colours.label_foreground, colours.label_background);
  PutText(k, parts.before);
  SetColour(k, colours.key_foreground, colours.key_background);
  PutText(k, parts.key);
  SetColour(k, colours.label_foreground, colours.label_background);
  PutText(k, parts.after);
}

}  // namespace kit
