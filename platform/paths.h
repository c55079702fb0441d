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

namespace paths_detail {

constexpr bool HasDrive(std::wstring_view path) {
  return path.size() >= 2 && path[1] == L':' &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// "server\share" and what follows it, with a name on both sides of the separator.
constexpr bool IsServerShare(std::wstring_view path) {
  const size_t separator = path.find_first_of(L"\\/");
  return separator != 0 && separator != std::wstring_view::npos && separator + 1 < path.size() &&
         !IsPathSeparator(path[separator + 1]);
}

}  // namespace paths_detail

// Whether the path starts at a drive ("C:", "C:\lre") or at a server's share ("\\server\share").
// Windows takes any other, the empty one included, from the current drive or directory. "C:"
// alone counts, since what is appended to a directory starts with a backslash. Of the paths that
// start with "\\.\" or "\\?\", which name the system's devices, only "\\?\C:\..." and
// "\\?\UNC\server\share" are a drive's or a share's.
constexpr bool IsFullPath(std::wstring_view path) {
  using namespace paths_detail;
  if (HasDrive(path)) return path.size() == 2 || IsPathSeparator(path[2]);
  if (path.size() < 3 || !IsPathSeparator(path[0]) || !IsPathSeparator(path[1])) return false;

  const std::wstring_view rest = path.substr(2);
  const bool isDevice =
      (rest[0] == L'.' || rest[0] == L'?') && (rest.size() == 1 || IsPathSeparator(rest[1]));
  if (!isDevice) return IsServerShare(rest);
  // Written with slashes, "//?/" is a device's prefix like "\\.\". Behind "\\?\" the path is
  // taken as it stands, so only a backslash separates there.
  if (!path.starts_with(L"\\\\?\\")) return false;
  const std::wstring_view inside = path.substr(4);
  if (HasDrive(inside)) return inside.size() == 2 || inside[2] == L'\\';
  return inside.starts_with(L"UNC\\") && IsServerShare(inside.substr(4));
}

}  // namespace lumo
