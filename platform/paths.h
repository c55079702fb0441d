// The system's own directories, and the forms of a path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

constexpr bool IsPathSeparator(wchar_t character) {
  return character == L'\\' || character == L'/';
}

// Whether the path starts at a drive ("C:", "C:\lre") or at a server ("\\server\share"). Windows
// takes any other, the empty one included, from the current drive or directory. "C:" alone counts,
// since what is appended to a directory starts with a backslash.
constexpr bool IsFullPath(std::wstring_view path) {
  const bool hasDrive =
      path.size() >= 2 && path[1] == L':' &&
      ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
  if (hasDrive) return path.size() == 2 || IsPathSeparator(path[2]);
  return path.size() >= 3 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]) &&
         !IsPathSeparator(path[2]);
}

}  // namespace lumo
