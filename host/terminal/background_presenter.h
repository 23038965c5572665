// SPDX-License-Identifier: MIT
#pragma once
// A thread that presents for the program's thread while it works without calling the machine:
// armed with a time, it calls `present` then, unless disarmed first. `present` runs with the
// caller's mutex held, which guards everything it touches.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace host {

class BackgroundPresenter {
 public:
  BackgroundPresenter(std::recursive_mutex& mutex, std::function<void()> present);
  ~BackgroundPresenter();  // stops the thread; must be called without the mutex held
  BackgroundPresenter(const BackgroundPresenter&) = delete;
  BackgroundPresenter& operator=(const BackgroundPresenter&) = delete;

  // A present is due at `when` (steady clock, ms since its epoch); an earlier one armed stays.
  void Arm(std::chrono::milliseconds when);
  // Nothing is due any more (the program's thread just presented). With the mutex held.
  void Disarm() { due_.reset(); }

 private:
  void Run();

  std::recursive_mutex& mutex_;
  std::function<void()> present_;
  std::condition_variable_any wake_;
  std::optional<std::chrono::milliseconds> due_;
  bool stop_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace host
