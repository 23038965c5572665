// SPDX-License-Identifier: MIT
// The vCard reader on arbitrary bytes: a card list or an InputError, never a crash or a hang,
// and every property's components decode.
#include <cstdint>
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
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    for (const tavotool::VCard& card : tavotool::ReadVCards(text, "IN.VCF"))
      for (const tavotool::VCardProperty& p : card.properties) p.Components("IN.VCF");
  } catch (const tavotool::InputError&) {
  }
  return 0;
}
