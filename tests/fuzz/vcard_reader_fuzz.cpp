// SPDX-License-Identifier: MIT
// The vCard reader on arbitrary bytes: cards or InputErrors to the end of the text, never a
// crash or a hang, and every property's components decode.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tavotool/input_error.h"
#include "tavotool/vcard.h"

std::vector<std::string> FuzzSeeds() {
  return {
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Smith\\, Ann\r\nADR:;;1 Oak\\;2;Town;ST;1;\r\n"
      "TEL;TYPE=home,voice:555\r\nEND:VCARD\r\n",
      "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:K=F6ln=\n"
      "er\nEND:VCARD\n",
      "BEGIN:VCARD\r\nFN:Long\r\n  folded\r\nitem1.TEL;TYPE=\"a,b\":tel:+1\r\nEND:VCARD"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::FILE* in = ::fmemopen(text.empty() ? nullptr : text.data(), text.size(), "rb");
  if (!in) return 0;
  tavotool::InputLines lines(in, "IN.VCF");
  tavotool::VCardReader reader(lines);
  tavotool::VCard card;
  // A fault is thrown past its card: the reader goes on to the end.
  for (int faults = 0; faults <= static_cast<int>(size) + 1;) {
    try {
      if (!reader.Next(card)) return 0;
      for (const tavotool::VCardProperty& p : card.properties) p.Components("IN.VCF");
    } catch (const tavotool::InputError&) {
      ++faults;
    }
  }
  std::abort();  // more faults than bytes: the reader stood still
}
