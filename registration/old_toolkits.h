// Queues the deletion of toolkit libraries that earlier releases copied out of their runtimes.
#pragma once

#include "common/dotted_version.h"
#include "lumo/registration.h"

namespace lumo {

inline constexpr wchar_t kMozillaToolkitFile[] = L"npDeployLumo1.dll";
inline constexpr wchar_t kIEToolkitFile[] = L"deployLumo1.dll";

// Those in the system directory.
void DeleteOldDTDlls(CommandBuffer* commands);

// Those in each Firefox's plug-ins folder, unless newer than `version`. A Firefox whose folder
// cannot be found ends the walk with false.
bool DeleteFirefoxDTDlls(CommandBuffer* commands, const VersionTriple& version);

}  // namespace lumo
