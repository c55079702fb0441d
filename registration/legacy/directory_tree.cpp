#include "registration/legacy/directory_tree.h"

#include <windows.h>

#include "platform/files.h"
#include "platform/handles.h"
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

// The mark belongs to the file, and a file's name may be one of several that a user gave a file
// elsewhere. So it is cleared only on a file that has no other name, through the handle that showed
// it. Directories have but one.
void ClearReadOnly(const std::wstring& path) {
  const UniqueHandle file(
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return;
  const bool isDirectory = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  if (!isDirectory && info.nNumberOfLinks != 1) return;
  // Times of zero are left as they are; attributes of zero would be too.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = info.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
}

// Whether it went at once.
bool DeleteEntry(const std::wstring& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_READONLY) ClearReadOnly(path);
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
