// SPDX-License-Identifier: MIT
#include "host/printer/cups_sink.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "host/printer/cups_library.h"

namespace host {
namespace {

// Both run on the device thread and touch nothing of the sink.
struct ProbeAnswer {
  pc::PrinterState state = pc::PrinterState::kOffLine;
  std::string destination;  // the queue's name as the server gave it
};

ProbeAnswer ProbeQueue(const std::string& queue) {
  const CupsLibrary* cups = CupsLibrary::Get();
  if (!cups) return {};
  cups_dest_t* dest =
      cups->GetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (!dest) return {};  // no server, no default, or no such queue
  ProbeAnswer answer{pc::PrinterState::kReady, dest->name};
  const auto option = [&](const char* name) {
    return cups->GetOption(name, dest->num_options, dest->options);
  };
  const char* state = option("printer-state");
  const char* accepting = option("printer-is-accepting-jobs");
  const char* reasons = option("printer-state-reasons");
  if ((state && std::atoi(state) == IPP_PSTATE_STOPPED) ||
      (accepting && std::string_view(accepting) != "true"))
    answer.state = pc::PrinterState::kOffLine;
  else if (reasons && (std::string_view(reasons).find("media-empty") != std::string_view::npos ||
                       std::string_view(reasons).find("media-needed") != std::string_view::npos))
    answer.state = pc::PrinterState::kOutOfPaper;
  cups->FreeDests(1, dest);
  return answer;
}

bool SendJob(const std::string& destination, const std::string& run) {
  const CupsLibrary* cups = CupsLibrary::Get();
  if (!cups) return false;
  const char* name = destination.c_str();
  const int job =
      cups->CreateJob(CUPS_HTTP_DEFAULT, name, program_invocation_short_name, 0, nullptr);
  if (job == 0) return false;
  const std::string text = PrintRunAsUtf8(run);
  const bool sent =
      cups->StartDocument(CUPS_HTTP_DEFAULT, name, job, "print run", CUPS_FORMAT_TEXT, 1) ==
          HTTP_STATUS_CONTINUE &&
      cups->WriteRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size()) == HTTP_STATUS_CONTINUE &&
      cups->FinishDocument(CUPS_HTTP_DEFAULT, name) == IPP_STATUS_OK;
  if (!sent) cups->CancelJob2(CUPS_HTTP_DEFAULT, name, job, 0);
  return sent;
}

}  // namespace

CupsSink::CupsSink(std::string queue) : queue_(std::move(queue)) {}

CupsSink::~CupsSink() {
  worker_.Drain(kCallBound);  // a job still going out; at once when the server is dead
  TakeLateOutcome();
  SubmitOpenRun();
}

pc::PrinterState CupsSink::Probe() {
  TakeLateOutcome();
  const auto answer =
      worker_.Call<ProbeAnswer>([queue = queue_] { return ProbeQueue(queue); }, kCallBound);
  if (!answer) return pc::PrinterState::kOffLine;  // not answered: not ready
  if (!answer->destination.empty()) destination_ = answer->destination;
  if (late_job_failed_ && answer->state == pc::PrinterState::kReady)
    return pc::PrinterState::kFault;
  return answer->state;
}

bool CupsSink::Submit() {
  TakeLateOutcome();
  if (worker_.Overdue()) return false;  // no job behind a call that has not come back
  if (destination_.empty()) {
    const auto answer =
        worker_.Call<ProbeAnswer>([queue = queue_] { return ProbeQueue(queue); }, kCallBound);
    if (answer) destination_ = answer->destination;
  }
  if (destination_.empty()) return false;
  const std::optional<bool> sent = worker_.Call<bool>(
      [destination = destination_, run = run_.Bytes(), outcome = outcome_] {
        const bool ok = SendJob(destination, run);
        std::lock_guard lock(outcome->mutex);
        outcome->done = true;
        if (!ok) outcome->unsent = run;
        return ok;
      },
      kCallBound);
  if (sent.has_value()) {
    // Answered in time: the outcome is taken here, not later.
    std::lock_guard lock(outcome_->mutex);
    outcome_->done = false;
    outcome_->unsent.clear();
    if (!*sent) return false;  // the run stays, to go out again later
    late_job_failed_ = false;
  }
  run_.Clear();  // gone out, or still going out: not sent twice unless it comes back
  return true;
}

void CupsSink::TakeLateOutcome() {
  std::lock_guard lock(outcome_->mutex);
  if (!outcome_->done) return;
  outcome_->done = false;
  late_job_failed_ = !outcome_->unsent.empty();
  if (late_job_failed_) run_.PutBack(std::move(outcome_->unsent));
  outcome_->unsent.clear();
}

}  // namespace host
