// SPDX-License-Identifier: MIT
// A generated register for benchmarks: withdrawals of groceries, every tenth record a deposit and
// every third one cleared, with their running balances, as the checkbook's start checks them.
#pragma once
#include <string>

#include "checkbook/record.h"

namespace tavo_test {

inline std::string GroceryRegister(int count) {
  checkbook::Record r;
  checkbook::SetText(r.type, "Withdraw");
  checkbook::SetText(r.date, "03-14-91");
  checkbook::SetText(r.memo, "Groceries");
  checkbook::SetText(r.category, " Food");
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(count) * checkbook::kRecordSize);
  float balance = 0;
  for (int i = 1; i <= count; ++i) {
    r.cleared = i % 3 == 0 ? checkbook::kClearedMark : ' ';
    r.amount = i % 10 == 0 ? 1000.0f : -12.5f;
    balance = balance + r.amount;
    r.balance = balance;
    bytes += r.Serialize();
  }
  return bytes;
}

}  // namespace tavo_test
