#pragma once

#include <string>
#include <string_view>

#include "installer/manifest_selection.h"

namespace lumo {

// Selects from the first 16384 bytes of a downloaded manifest, by the installer type that pages
// prefer. A file that cannot be read has no entries.
Selection SelectManifestEntry(const std::wstring& path, std::wstring_view versionKey,
                              std::wstring_view gxRequirement);

}  // namespace lumo
