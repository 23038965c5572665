// SPDX-License-Identifier: MIT
#include "host/printer/attach.h"

#include <cctype>
#include <stdexcept>

#include "host/printer/cups_sink.h"
#include "host/printer/file_sink.h"
#include "host/settings/settings.h"
#include "pc/machine.h"

namespace host {

// Turns the [printer] settings into the sink that LPT1 prints through. The sink's name is folded
// to lower case, so "CUPS" and "cups" choose alike, and without a name the presence of a file path
// decides. An unknown name throws before SetSink is reached, so the machine keeps the sink it had.
std::unique_ptr<pc::PrinterSink> PrinterSinkFromSettings(const Settings& settings) {
  const std::string file = settings.Get("printer", "file");
  std::string sink = settings.Get("printer", "sink", file.empty() ? "cups" : "file");
  for (char& c : sink) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A null sink is a valid choice here, not an error.
  if (sink == "none") return nullptr;
  if (sink == "cups") return std::make_unique<CupsSink>(settings.Get("printer", "queue"));
  if (sink == "file") {
    if (file.empty()) throw std::runtime_error("settings [printer]: sink = file needs file = PATH");
    return std::make_unique<FileSink>(file);
  }
  throw std::runtime_error("settings [printer]: sink = " + sink +
                           " is none of cups, file and none");
}

void AttachPrinter(pc::Machine& machine, const Settings& settings) {
  machine.Printer().SetSink(PrinterSinkFromSettings(settings));
}

}  // namespace host
