// The version that a program or library carries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/dotted_version.h"

namespace lumo {

// The first three numbers of the file's version. A failure goes to the registration log.
std::optional<VersionTriple> GetFileVersion(const std::wstring& path);

// The same as a runtime's version: 6.0.200.0 is "1.6.0_20", and 11.121.0.5 is "11.121.0".
std::optional<std::wstring> FormatFileVersion(const std::wstring& path);

// Whether the file's "Full Version", up to its first '-', is the expected one. That text is also
// stored in `actual`, if the file has one.
bool MatchFileFullVersion(std::wstring_view expected, std::wstring_view directory,
                          std::wstring_view fileName, std::wstring* actual = nullptr);

}  // namespace lumo
