// SPDX-License-Identifier: MIT
#pragma once
// The libical calls the calendar import makes, loaded with dlopen when a calendar is read:
// linking the library would load it and ICU (eleven libraries, about 4 ms and 6 MB) at the
// start of every command, for the phone book's and the register's too.
#include <libical/ical.h>

#include <memory>

namespace tavotool {

struct IcalLibrary {
  decltype(&::icalparser_new) parser_new;
  decltype(&::icalparser_add_line) parser_add_line;
  decltype(&::icalparser_free) parser_free;
  decltype(&::icalcomponent_free) component_free;
  decltype(&::icalcomponent_isa) component_isa;
  decltype(&::icalcomponent_get_first_component) first_component;
  decltype(&::icalcomponent_get_next_component) next_component;
  decltype(&::icalcomponent_count_components) count_components;
  decltype(&::icalcomponent_get_first_property) first_property;
  decltype(&::icalcomponent_get_next_property) next_property;
  decltype(&::icalcomponent_count_properties) count_properties;
  decltype(&::icalcomponent_get_dtstart) dtstart;
  decltype(&::icalcomponent_get_dtend) dtend;
  decltype(&::icalcomponent_get_summary) summary;
  decltype(&::icalcomponent_get_description) description;
  decltype(&::icalcomponent_get_location) location;
  decltype(&::icalproperty_get_xlicerror) xlicerror;
  decltype(&::icalproperty_get_x_name) x_name;
  decltype(&::icaltime_is_null_time) is_null_time;
  decltype(&::icaltime_as_timet_with_zone) as_timet_with_zone;

  // Loaded once per process and kept; throws std::runtime_error saying what to install when
  // libical cannot be loaded.
  static const IcalLibrary& Get();
};

struct ComponentDeleter {
  void operator()(icalcomponent* c) const { IcalLibrary::Get().component_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

}  // namespace tavotool
