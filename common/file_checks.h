// Questions about a path.
#pragma once

#include <string>
#include <string_view>

namespace lumo {

// Whether a file, and not a directory, is there.
bool FileExists(const std::wstring& path);

// Whether a file or a directory is there.
bool PathExists(const std::wstring& path);

// Whether someone's open handle keeps writers out. A missing or read-only file is not locked.
bool IsFileLocked(const std::wstring& path);

// The four parts, joined, give the path back: "C:", "\lre\bin\", "lumo", ".exe".
struct PathParts {
  std::wstring drive;
  std::wstring directory;
  std::wstring name;
  std::wstring extension;

  bool operator==(const PathParts&) const = default;
};

PathParts SplitPath(std::wstring_view path);

}  // namespace lumo
