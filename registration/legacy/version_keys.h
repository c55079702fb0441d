// What the legacy set-up asks of the runtimes' and plug-ins' version keys.
#pragma once

#include <optional>
#include <string>

#include "registration/legacy/version_texts.h"
#include "registration/runtime_keys.h"

namespace lumo {

// The highest version key in text order, where 1.6.0_3 beats 1.6.0_21; empty when there is none.
// Nothing when their parent cannot be opened for writing.
std::optional<std::wstring> FindHighestRuntimeKey(LreKind kind);

// The home that the key of this build's plug-in version names.
std::optional<std::wstring> GetOwnPluginHome();

// Whether that plug-in version gives Internet Explorer the next-generation plug-in.
bool IsUseLumo2IExplorerSet(const NarrowVersion& version);

}  // namespace lumo
