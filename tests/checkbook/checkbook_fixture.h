// SPDX-License-Identifier: MIT
#pragma once
// The checkbook register run on the headless machine in a fresh current directory: MONEY.FIL,
// a register built from records, a scripted user, and the screen and files read back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "checkbook/checkbook.h"
#include "checkbook/record.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/program_test.h"

namespace checkbook_test {

using tavo_test::FileSizeLimit;

inline constexpr char kMark = '\xFB';

using pc::key::Letter;

// One register record: texts blank-padded to their widths, the two singles little-endian.
inline std::string RecordBytes(std::string type, std::string date, std::string memo,
                               std::string category, char cleared, float amount, float balance) {
  const auto pad = [](std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
  };
  std::string out = pad(type, 8) + pad(date, 8) + pad(memo, 26) + pad(category, 9) + cleared;
  for (float f : {amount, balance}) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
  return out;
}

// `s` n times: runs of box-drawing glyphs in UTF-8.
inline std::string Rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The record a new account starts with, on the test machine's date.
inline const std::string kSeed =
    RecordBytes("Deposit ", "03-14-91", "Initial File Balance", " Other", kMark, 0, 0);

// Deposits of 1.00 each, numbered in the memo, with their running balance.
inline std::string NumberedRegister(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i)
    bytes += RecordBytes("Deposit ", "01-02-91", "Entry " + std::to_string(i), " Salary", ' ', 1.0f,
                         static_cast<float>(i));
  return bytes;
}

// The single at `offset` of record n (from 1) of the bytes.
inline float SingleOf(const std::string& bytes, int n, int offset) {
  float f;
  std::memcpy(&f, bytes.data() + (n - 1) * 60 + offset, 4);
  return f;
}
inline float AmountOf(const std::string& bytes, int n) {
  return SingleOf(bytes, n, 52);
}
inline float BalanceOf(const std::string& bytes, int n) {
  return SingleOf(bytes, n, 56);
}

// 4 deposit and 17 withdraw lines in the 37-character form.
inline std::string CategoryFile(const std::string& prefix = "") {
  std::string out;
  for (int i = 1; i <= 21; ++i) {
    std::string name = prefix + (i <= 4 ? "Dep " : "Wd ") + std::to_string(i);
    name.resize(28, ' ');
    std::string code = " C" + std::to_string(i);
    code.resize(9, ' ');
    out += name + code + "\r\n";
  }
  return out;
}

class CheckbookTest : public tavo_test::ProgramTest {
 protected:
  explicit CheckbookTest(bool mouse = true) : ProgramTest(mouse) {
    tavo_test::WriteConfig(false);
    tavo_test::WriteFile("CATEGORY.IFO", CategoryFile());
    Account("BANK.DAT", "My Account");
    machine_.SetSystemDate(pc::Date{1991, 3, 14});
  }

  void Account(const std::string& register_name, const std::string& title) {
    tavo_test::WriteFile("MONEY.FIL", register_name + "\r\n" + title + "\r\n");
  }
  void Register(const std::string& bytes) { tavo_test::WriteFile("BANK.DAT", bytes); }
  std::string RegisterBytes() { return tavo_test::ReadFile("BANK.DAT"); }
  bool Exists(const char* name) { return std::filesystem::exists(name); }

  kit::RunResult Run() { return checkbook::Run(machine_, ""); }
  // Runs to the end of the script; a script without a way out leaves the last screen standing.
  void RunUntilIdle() { EXPECT_THROW(Run(), host::ScriptExhausted); }
};

class CheckbookTestNoMouse : public CheckbookTest {
 protected:
  CheckbookTestNoMouse() : CheckbookTest(false) {}
};

}  // namespace checkbook_test
