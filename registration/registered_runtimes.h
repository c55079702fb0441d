// Walks over the runtimes' and the plug-ins' version keys, in the registry's order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/plugin_versions.h"

namespace lumo {

// The bin directory of the last key that names a home. A runtime's key must also name its VM.
std::optional<std::wstring> GetLastRegisteredBinDir(VersionKind kind);

// The full versions, from 1.3.1 on in text order, whose files are on disk.
std::vector<std::wstring> CollectInstalledRuntimeVersions();

}  // namespace lumo
