// SPDX-License-Identifier: MIT
#pragma once
// The libcups calls the CUPS sink makes, loaded with dlopen at the first print run: linking the
// library would load it and the dozens it depends on (TLS, Kerberos, service discovery) at every
// start, for programs that mostly never print.
#include <cups/cups.h>

namespace host {

struct CupsLibrary {
  decltype(&::cupsGetNamedDest) GetNamedDest;
  decltype(&::cupsGetOption) GetOption;
  decltype(&::cupsFreeDests) FreeDests;
  decltype(&::cupsCreateJob) CreateJob;
  decltype(&::cupsStartDocument) StartDocument;
  decltype(&::cupsWriteRequestData) WriteRequestData;
  decltype(&::cupsFinishDocument) FinishDocument;
  decltype(&::cupsCancelJob2) CancelJob2;

  // Loaded once per process and kept; none when libcups (libcups2) is not installed.
  static const CupsLibrary* Get();
};

}  // namespace host
