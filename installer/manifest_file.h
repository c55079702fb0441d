#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "installer/manifest_selection.h"

namespace lumo {

// The selection reads this many characters of a manifest, and one more to know whether it was cut.
inline constexpr size_t kMaxManifestBytes = 16384;
// What a download keeps of a manifest: the file is read in text mode, where a line's end may take
// two bytes to make one character.
inline constexpr size_t kManifestBytesKept = 2 * (kMaxManifestBytes + 1);

// Selects from the first 16384 bytes of a downloaded manifest, by the installer type that pages
// prefer. A file that cannot be read has no entries.
Selection SelectManifestEntry(const std::wstring& path, std::wstring_view versionKey,
                              std::wstring_view gxRequirement);

}  // namespace lumo
