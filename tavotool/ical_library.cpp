// SPDX-License-Identifier: MIT
// libical through dlopen, resolved once.
#include "tavotool/ical_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace tavotool {
namespace {

// Fills a table of libical function pointers at run time. The first call of Get runs Load, which
// opens the library and has Resolve look up the symbols one by one; a missing library or symbol
// throws, so a table that Get returns has no null pointer among them. The handle is left open on
// purpose of use: the pointers are valid only while the library stays loaded.
constexpr const char* kSoname = "libical.so.3";

template <typename F>
void Resolve(void* handle, const char* name, F& into) {
  // dlsym checks the name alone. The signature comes from F, the field's type, which is taken from
  // the declaration in the libical header.
  into = reinterpret_cast<F>(dlsym(handle, name));
  if (into == nullptr)
    throw std::runtime_error(std::string(kSoname) + " has no " + name + ": install libical3");
}

IcalLibrary Load() {
  // RTLD_NOW makes symbols the library cannot resolve fail here and not in the middle of a
  // calendar; RTLD_LOCAL keeps its own symbols out of the lookups of libraries loaded later.
  void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
    throw std::runtime_error(std::string("the calendar needs libical: ") + dlerror() +
                             " (install libical3)");
  IcalLibrary l;
  Resolve(handle, "icalparser_new", l.parser_new);
  Resolve(handle, "icalparser_add_line", l.parser_add_line);
  Resolve(handle, "icalparser_free", l.parser_free);
  Resolve(handle, "icalcomponent_free", l.component_free);
  Resolve(handle, "icalcomponent_isa", l.component_isa);
  Resolve(handle, "icalcomponent_get_first_component", l.first_component);
  Resolve(handle, "icalcomponent_get_next_component", l.next_component);
  Resolve(handle, "icalcomponent_count_components", l.count_components);
  Resolve(handle, "icalcomponent_get_first_property", l.first_property);
  Resolve(handle, "icalcomponent_get_next_property", l.next_property);
  Resolve(handle, "icalcomponent_count_properties", l.count_properties);
  Resolve(handle, "icalcomponent_get_dtstart", l.dtstart);
  Resolve(handle, "icalcomponent_get_dtend", l.dtend);
  Resolve(handle, "icalcomponent_get_summary", l.summary);
  Resolve(handle, "icalcomponent_get_description", l.description);
  Resolve(handle, "icalcomponent_get_location", l.location);
  Resolve(handle, "icalproperty_get_xlicerror", l.xlicerror);
  Resolve(handle, "icalproperty_get_x_name", l.x_name);
  Resolve(handle, "icaltime_is_null_time", l.is_null_time);
  Resolve(handle, "icaltime_as_timet_with_zone", l.as_timet_with_zone);
  return l;
}

}  // namespace

const IcalLibrary& IcalLibrary::Get() {
  // A failed load throws from here and is tried again at the next call.
  static const IcalLibrary library = Load();
  return library;
}

}  // namespace tavotool
