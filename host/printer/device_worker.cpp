// SPDX-License-Identifier: MIT
#include "host/printer/device_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "host/threads/device_thread.h"

namespace host {

struct DeviceWorker::Shared {
  std::mutex mutex;
  std::condition_variable wake;  // work queued, or the end
  std::condition_variable done;  // a call came back
  std::deque<std::function<void()>> queue;
  int pending = 0;       // queued or running
  bool overdue = false;  // a call was not back in time, and the queue has not drained since
  bool ending = false;

  void Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return ending || !queue.empty(); });
      if (queue.empty()) return;
      std::function<void()> work = std::move(queue.front());
      queue.pop_front();
      lock.unlock();
      work();
      lock.lock();
      if (--pending == 0) overdue = false;
      done.notify_all();
    }
  }
};

DeviceWorker::DeviceWorker() : shared_(std::make_shared<Shared>()) {
  // The thread holds the shared state itself, so it may outlive this object.
  StartDeviceThread([shared = shared_] { shared->Loop(); }).detach();
}

DeviceWorker::~DeviceWorker() {
  std::lock_guard lock(shared_->mutex);
  shared_->ending = true;
  shared_->wake.notify_all();
}

bool DeviceWorker::Post(std::function<void()> work) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->overdue) return false;
  shared_->queue.push_back(std::move(work));
  ++shared_->pending;
  shared_->wake.notify_all();
  return true;
}

bool DeviceWorker::Overdue() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->overdue;
}

bool DeviceWorker::Drain(std::chrono::milliseconds bound) {
  std::unique_lock lock(shared_->mutex);
  // A call already overdue is not waited for again.
  shared_->done.wait_for(lock, bound, [this] { return shared_->pending == 0 || shared_->overdue; });
  return shared_->pending == 0;
}

bool DeviceWorker::Run(std::function<void()> work, std::chrono::milliseconds bound) {
  if (!Post(std::move(work))) return false;
  if (Drain(bound)) return true;
  std::lock_guard lock(shared_->mutex);
  shared_->overdue = true;
  return false;
}

}  // namespace host
