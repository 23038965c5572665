// SPDX-License-Identifier: MIT
#include "host/terminal/background_presenter.h"

namespace host {

// A worker thread sleeps on a condition variable until a deadline, kept under the caller's mutex,
// has passed, then clears it and calls the callback with that mutex still held. Arm only ever
// moves a pending deadline earlier; the destructor sets the stop flag, wakes the thread and joins
// it.
BackgroundPresenter::BackgroundPresenter(std::recursive_mutex& mutex, std::function<void()> present)
    : mutex_(mutex), present_(std::move(present)), thread_([this] { Run(); }) {}

BackgroundPresenter::~BackgroundPresenter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void BackgroundPresenter::Arm(std::chrono::milliseconds when) {
  std::lock_guard lock(mutex_);
  if (due_ && *due_ <= when) return;  // the common case while a program writes: no wake-up
  due_ = when;
  wake_.notify_one();
}

void BackgroundPresenter::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (!due_) {
      wake_.wait(lock);
      continue;
    }
    const std::chrono::steady_clock::time_point at(*due_);
    if (wake_.wait_until(lock, at) == std::cv_status::no_timeout) continue;  // look again
    if (stop_ || !due_ || std::chrono::steady_clock::now() < at) continue;
    // Cleared before the call, so that an Arm made from inside the callback is kept for the next
    // round.
    due_.reset();
    present_();
  }
}

}  // namespace host
