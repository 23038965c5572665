// SPDX-License-Identifier: MIT
#pragma once
// A multi-record operation must stop at its first failure instead of beeping past it: inside
// this scope a failing service throws kit::ServiceError, whatever the program's policy.
#include "kit/context/context.h"

namespace checkbook {

class FailuresThrow {
 public:
  explicit FailuresThrow(kit::Context& k) : k_(k), old_(k.Policy()) {
    k_.SetErrorPolicy(kit::ErrorPolicy::kEndWithReport);
  }
  ~FailuresThrow() { k_.SetErrorPolicy(old_); }
  FailuresThrow(const FailuresThrow&) = delete;
  FailuresThrow& operator=(const FailuresThrow&) = delete;

 private:
  kit::Context& k_;
  kit::ErrorPolicy old_;
};

}  // namespace checkbook
