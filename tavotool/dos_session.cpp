// SPDX-License-Identifier: MIT
#include "tavotool/dos_session.h"

#include "host/drives/drives.h"
#include "host/settings/history_settings.h"
#include "host/settings/settings.h"
#include "tavotool/input_error.h"

namespace tavotool {

// Sets up a machine over one data directory, in an order that matters: the working directory
// changes first, so that the settings are loaded and the drives attached from inside it, and the
// context comes last because it is built on the machine. The change of directory holds for the
// whole process and is not undone here.
DosSession::DosSession(const std::filesystem::path& data) {
  std::error_code ec;
  std::filesystem::current_path(data, ec);
  if (ec) throw InputErrorAt(data.string(), 0, ec.message());
  machine_ = std::make_unique<pc::Machine>(frontend_);
  const host::Settings settings = host::Settings::Load();
  host::AttachDrives(*machine_, settings);
  machine_->SetHistoryLimits(host::HistoryLimitsFrom(settings));
  k_ = std::make_unique<kit::Context>(*machine_, "");
  k_->SetErrorPolicy(kit::ErrorPolicy::kEndWithReport);
}

std::filesystem::path DosSession::HostPath(std::string_view dos_name) {
  const auto path = machine_->Dos().HostPath(dos_name);
  if (!path) throw InputErrorAt(std::string(dos_name), 0, "on no drive of this machine");
  return *path;
}

}  // namespace tavotool
