// SPDX-License-Identifier: MIT
#include "kit/context/context.h"

namespace kit {

void Context::Fail(const ServiceError& e) {
  if (policy_ == ErrorPolicy::kBeepAndGoOn) {
    machine_.Bell();
    return;
  }
  throw e;
}

}  // namespace kit
