#pragma once
// The line field editor: one text field edited in place on the screen, ending on a key the field
// does not handle itself. Arguments follow the classic kit routine: in/out where the caller's
// value matters.
#include <cstdint>
#include <string>

namespace kit {

class Context;

// text: in, the field's text (its length is the width); out, what the field shows at the end.
// length: out, cells up to the last non-blank character.
// mode: in, 1 resume at the remembered cursor, 2 resume at `column`, else fresh; out, exit code.
// numeric / upper_case: 1 on, 0 off. Rows and columns from 1.
void EditLine(Context& k, std::string& text, int& length, int& mode, int numeric, int upper_case,
              std::uint8_t exit_attribute, std::uint8_t edit_attribute, int row, int column);

}  // namespace kit
