/*
 * Builds paths for the legacy set-up and finds out what stands at them, so that files are made and
 * deleted in the intended place. The probes go by file attributes or a search. HoldDirectory pins
 * a target folder for as long as its handle lives, and RemoveLink and RemoveFileName then clear
 * single names below it. ExtractStoredZip uses them in that order.
 */
#include "registration/legacy/setup_paths.h"

#include <windows.h>

#include "common/registration_log.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/text_buffer.h"

namespace lumo {

std::optional<std::wstring> PathBelow(std::wstring_view folder, std::wstring_view rest) {
  std::wstring path = Concat(folder, folder.ends_with(L'\\') ? L"" : L"\\", rest);
  if (folder.empty() || path.size() >= kLongPathCapacity) return std::nullopt;
  return path;
}

std::optional<std::wstring> GetParentDirectory(const std::wstring& path) {
  if (path.size() > MAX_PATH) return std::nullopt;
  // The parent is worked out from the text alone, so the path need not exist: "C:\a\b" becomes
  // "C:\a\b\.." and then "C:\a".
  const std::wstring parent = Format(L"%s\\..", path);
  return QueryText(MAX_PATH + 1, [&](wchar_t* buffer, DWORD capacity) {
    return GetFullPathNameW(parent.c_str(), capacity, buffer, nullptr);
  });
}

bool FileExistsByFind(const std::wstring& path) {
  return FindFiles(path).has_value();
}

bool FileExistsInDir(const std::wstring& folder, std::wstring_view name) {
  // No separator is put in between: "C:\a" and "b.dll" would be looked up as "C:\ab.dll".
  return FileExistsByFind(Concat(folder, name));
}

bool IsDirectoryPath(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsMissingPath(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  // Other errors, such as a denied access, don't prove that the path is free, so they give false.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

UniqueHandle HoldDirectory(const std::wstring& path) {
  // Without FILE_SHARE_DELETE, no one else may open it to rename or remove it.
  UniqueHandle directory(CreateFileW(
      path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  FILE_ATTRIBUTE_TAG_INFO opened{};
  if (!directory ||
      !GetFileInformationByHandleEx(directory.get(), FileAttributeTagInfo, &opened,
                                    sizeof opened) ||
      !(opened.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return {};
  }
  // Not every file system opens the link itself when asked to. Where one opened what the link
  // points at, the name still shows the link, and the held directory can no longer be swapped.
  const DWORD named = GetFileAttributesW(path.c_str());
  // The name is looked at only after the handle is open. Looked at earlier, it could still be
  // exchanged between the two steps.
  if (named == INVALID_FILE_ATTRIBUTES) return {};
  if ((opened.FileAttributes | named) & FILE_ATTRIBUTE_REPARSE_POINT) {
    WriteDeployRegLog(L"Not used, since it is a junction or link: " + path);
    return {};
  }
  return directory;
}

bool RemoveLink(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return true;
  }
  // A link to a directory is itself a directory entry and needs RemoveDirectoryW, which takes the
  // link and leaves the target's contents.
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? RemoveDirectoryW(path.c_str())
                                               : DeleteFileW(path.c_str());
}

bool RemoveFileName(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RemoveLink(path);
  return !(attributes & FILE_ATTRIBUTE_DIRECTORY) && DeleteFileW(path.c_str());
}

}  // namespace lumo
