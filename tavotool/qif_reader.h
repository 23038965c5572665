// SPDX-License-Identifier: MIT
// QIF as banks and finance programs write it: the transactions of its !Type:Bank, !Type:CCard
// and !Type:Cash sections, read one at a time.
#pragma once
#include <string>

#include "tavotool/bank_transaction.h"
#include "tavotool/input_lines.h"

namespace tavotool {

class QifReader {
 public:
  // `date_format` empty: the usual forms, 03/15/1991, 3/15'05, 3-15-91, 1991-03-15, 15.03.1991.
  QifReader(InputLines& lines, std::string date_format, bool decimal_comma)
      : lines_(lines), date_format_(std::move(date_format)), decimal_comma_(decimal_comma) {}

  // The next transaction; false at the end. Bad input throws InputError naming the line, once
  // the reader is past its transaction.
  bool Next(BankTransaction& t);

 private:
  enum class Section { kNone, kBank, kOther };
  InputLines& lines_;
  std::string date_format_;
  bool decimal_comma_;
  Section section_ = Section::kNone;
  std::string line_;
};

}  // namespace tavotool
