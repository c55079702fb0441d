#include "registration/legacy/directory_tree.h"

#include <windows.h>

#include "platform/files.h"
#include "platform/text.h"
#include "registration/legacy/setup_paths.h"
#include "registration/reboot_moves.h"

namespace lumo {
namespace {

bool DeleteEntry(const std::wstring& path, DWORD attributes);

void DeleteContents(const std::wstring& directory) {
  const auto entries = FindFiles(Format(L"%s\\*.*", directory));
  if (!entries) return;
  for (const auto& [name, attributes] : *entries) {
    const std::wstring path = Format(L"%s\\%s", directory, name);
    if (path.size() <= kMaxFilePathLength) DeleteEntry(path, attributes);
  }
}

// Whether it went at once.
bool DeleteEntry(const std::wstring& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
  const bool isDirectory = attributes & FILE_ATTRIBUTE_DIRECTORY;
  if (isDirectory && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) DeleteContents(path);

  if (isDirectory ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str())) return true;
  MoveFileAtReboot(path, std::nullopt);
  return false;
}

}  // namespace

bool DeleteDirectoryTree(const std::wstring& directory) {
  const DWORD attributes = GetFileAttributesW(directory.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return IsMissingPath(directory);
  return !(attributes & FILE_ATTRIBUTE_DIRECTORY) || DeleteEntry(directory, attributes);
}

}  // namespace lumo
