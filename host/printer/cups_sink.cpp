#include "host/printer/cups_sink.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace host {

CupsSink::CupsSink(std::string queue) : queue_(std::move(queue)) {}

CupsSink::~CupsSink() {
  SubmitOpenRun();
}

pc::PrinterState CupsSink::Probe() {
  cups_dest_t* dest =
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue_.empty() ? nullptr : queue_.c_str(), nullptr);
  if (!dest) return pc::PrinterState::kOffLine;  // no server, no default, or no such queue
  destination_ = dest->name;
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const char* reasons = cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
  pc::PrinterState result = pc::PrinterState::kReady;
  if ((state && std::atoi(state) == IPP_PSTATE_STOPPED) ||
      (accepting && std::string_view(accepting) != "true"))
    result = pc::PrinterState::kOffLine;
  else if (reasons && (std::string_view(reasons).find("media-empty") != std::string_view::npos ||
                       std::string_view(reasons).find("media-needed") != std::string_view::npos))
    result = pc::PrinterState::kOutOfPaper;
  cupsFreeDests(1, dest);
  return result;
}

bool CupsSink::Submit() {
  if (destination_.empty()) Probe();
  if (destination_.empty()) return false;
  const char* name = destination_.c_str();
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name, program_invocation_short_name, 0, nullptr);
  if (job == 0) return false;
  const std::string text = PrintRunAsUtf8(run_.Bytes());
  const bool sent =
      cupsStartDocument(CUPS_HTTP_DEFAULT, name, job, "print run", CUPS_FORMAT_TEXT, 1) ==
          HTTP_STATUS_CONTINUE &&
      cupsWriteRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size()) == HTTP_STATUS_CONTINUE &&
      cupsFinishDocument(CUPS_HTTP_DEFAULT, name) == IPP_STATUS_OK;
  if (!sent) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name, job, 0);
    return false;
  }
  run_.Clear();
  return true;
}

}  // namespace host
