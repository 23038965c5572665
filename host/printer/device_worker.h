// SPDX-License-Identifier: MIT
#pragma once
// One thread for device calls that may block (a print server that accepts and never answers),
// so that the program's own thread waits for an answer only a bounded time and keeps polling.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace host {

class DeviceWorker {
 public:
  DeviceWorker();
  // Waits for the calls still queued only while they come back; a call stuck for good is left
  // behind with its thread, which ends with the process.
  ~DeviceWorker();
  DeviceWorker(const DeviceWorker&) = delete;
  DeviceWorker& operator=(const DeviceWorker&) = delete;

  // Runs `work` on the worker (after what is queued) and waits for its result up to `bound`.
  // Nothing when it did not come back in time, or when an earlier call was overdue and the
  // worker has not caught up since: a dead device is not asked again until it answers.
  template <typename T>
  std::optional<T> Call(std::function<T()> work, std::chrono::milliseconds bound) {
    auto result = std::make_shared<std::optional<T>>();
    if (!Run([work = std::move(work), result] { *result = work(); }, bound)) return std::nullopt;
    return std::move(*result);
  }
  // Queues `work` without waiting for it; false while an earlier call is overdue.
  bool Post(std::function<void()> work);
  // A call was not back in time, and the worker has not caught up since.
  bool Overdue() const;
  // Waits up to `bound` until every call posted has come back, at once while one is overdue;
  // false when some have not.
  bool Drain(std::chrono::milliseconds bound);

 private:
  bool Run(std::function<void()> work, std::chrono::milliseconds bound);
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace host
