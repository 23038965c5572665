// SPDX-License-Identifier: MIT
// The free slot, the protected test and the field text helpers.
#include "pageedit/entry.h"

#include "kit/dosfile/dosfile.h"
#include "pageedit/scramble.h"

namespace pageedit {

// Supplies the empty entry, which carries the no-password mark instead of an empty password, and
// the helpers that pad, cut and clean field text between the form and the stored page.
Entry FreeSlot() {
  Entry e;
  e.password = std::string(NoPasswordMark());
  return e;
}

bool Protected(const Entry& e) {
  return e.code == "Y" || e.code == "A";
}

std::string Fit(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

std::string Cut(std::string_view text, std::size_t width) {
  return std::string(text.substr(0, width));
}

std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // A first non-blank guarantees a last one: "  ab " has them at 2 and 3, which gives length 2.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string Unquoted(std::string text) {
  kit::SubstituteChar(text, "\"", " ");
  return text;
}

}  // namespace pageedit
