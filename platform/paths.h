// The system's own directories, and the forms of a path.
#pragma once

#include <optional>
#include <string>

namespace lumo {

// The capacity, terminator included, for a path that is not held to MAX_PATH.
inline constexpr unsigned kLongPathCapacity = 2048;

// Without a trailing backslash.
std::optional<std::wstring> SystemDirectory();
std::optional<std::wstring> WindowsDirectory();

// With a trailing backslash. Nothing when it is too long to make a file in.
std::optional<std::wstring> TempDirectory();

enum class PathForm { kLong, kShort };

// Nothing when the path doesn't exist.
std::optional<std::wstring> ConvertPath(const std::wstring& path, PathForm form);

}  // namespace lumo
