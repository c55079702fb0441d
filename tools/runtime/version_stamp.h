#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumo::standin {

using FileVersion = std::array<uint16_t, 4>;

// How a runtime stamps its files: "1.6.0_20" is 6.0.200.0, and "11.121.0" is 11.121.0.0.
FileVersion FileVersionOf(std::wstring_view version);

// Gives a program or library a real version resource. Its "FileVersion" text is the four numbers,
// and so is its "Full Version" unless one is given. Throws when the file cannot be changed.
void StampVersion(const std::wstring& path, FileVersion version,
                  std::wstring_view fullVersion = {});

}  // namespace lumo::standin
