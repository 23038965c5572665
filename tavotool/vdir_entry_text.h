// SPDX-License-Identifier: MIT
#pragma once
// A vCard or iCalendar file edited property by property: the lines the sync writes are replaced,
// every other line stays byte for byte, so a card or an event keeps what our records cannot hold.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavotool {

class EntryText {
 public:
  // `text` split into its content lines (a folded line with its continuations); the properties
  // looked at are those directly inside the first component named one of `components` ("VCARD";
  // "VEVENT", "VJOURNAL"), not those of a component nested in it (an alarm).
  EntryText(std::string_view text, const std::vector<std::string_view>& components);

  // The first property `name` (upper case, any group and parameters), if there is one.
  std::optional<std::size_t> Find(std::string_view name) const;
  // Its value unfolded, and what stands before the colon (the name and parameters as written).
  std::string Value(std::size_t at) const;
  std::string Head(std::size_t at) const;
  // Replaces the property with `line` (unfolded, without its line end), folded at 75 octets.
  void Set(std::size_t at, std::string_view line);
  void Remove(std::size_t at);
  // Adds `line` at the end of the component, or replaces the first property of its name.
  void Put(std::string_view name, std::string_view line);
  // Removes every property `name` of the component.
  void RemoveAll(std::string_view name);

  std::string Text() const;

 private:
  struct Line {
    std::string raw;  // as written, with its line ends and continuations
    bool inside = false;
  };
  std::vector<Line> lines_;
  std::size_t end_ = 0;  // the component's END line, where a new property goes
  std::string eol_ = "\r\n";
};

}  // namespace tavotool
