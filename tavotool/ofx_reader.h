// SPDX-License-Identifier: MIT
// OFX and QFX bank and credit card statements, 1.x (SGML, leaf elements without end tags) and
// 2.x (XML): the transactions (STMTTRN) of every statement, one at a time.
#pragma once
#include <string>
#include <string_view>

#include "tavotool/bank_transaction.h"

namespace tavotool {

class OfxReader {
 public:
  // Throws InputError naming `file` when the text has no <OFX>.
  OfxReader(std::string_view text, std::string file);

  // The next transaction; false at the end. Its fitid is "ACCTID/FITID", so that two accounts'
  // ids never meet. A transaction without a date or an amount throws InputError with its line,
  // once the reader is past it.
  bool Next(BankTransaction& t);

 private:
  struct Tag {
    std::string name;   // upper case; "/NAME" for an end tag
    std::string value;  // the text after it up to the next tag, trimmed, entities replaced
    std::size_t line;
  };
  bool NextTag(Tag& tag);
  std::string Decoded(std::string_view raw) const;

  std::string_view text_;
  std::string file_;
  std::string charset_;  // of the values when not UTF-8
  std::string account_;
  std::size_t at_ = 0, line_ = 1;
};

}  // namespace tavotool
