// SPDX-License-Identifier: MIT
#include "host/printer/cups_library.h"

#include <dlfcn.h>

#include <mutex>

namespace host {
namespace {

// Finds the CUPS functions at run time and hands them out as one table of typed pointers. The
// first call of Get opens the library and looks up the symbols; later calls return that same
// result, a failure included, without trying again.
template <typename F>
bool Resolve(void* handle, const char* name, F& into) {
  into = reinterpret_cast<F>(dlsym(handle, name));
  return into != nullptr;
}

}  // namespace

const CupsLibrary* CupsLibrary::Get() {
  static std::once_flag once;
  static CupsLibrary library;
  static bool loaded = false;
  std::call_once(once, [] {
    void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    CupsLibrary& l = library;
    // The chain stops at the first missing symbol, so a table with a null pointer in it is not
    // handed out.
    loaded = Resolve(handle, "cupsGetNamedDest", l.GetNamedDest) &&
             Resolve(handle, "cupsGetOption", l.GetOption) &&
             Resolve(handle, "cupsFreeDests", l.FreeDests) &&
             Resolve(handle, "cupsCreateJob", l.CreateJob) &&
             Resolve(handle, "cupsStartDocument", l.StartDocument) &&
             Resolve(handle, "cupsWriteRequestData", l.WriteRequestData) &&
             Resolve(handle, "cupsFinishDocument", l.FinishDocument) &&
             Resolve(handle, "cupsCancelJob2", l.CancelJob2);
    if (!loaded) dlclose(handle);
  });
  return loaded ? &library : nullptr;
}

}  // namespace host
