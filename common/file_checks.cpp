#include "common/file_checks.h"

#include <windows.h>

#include <sys/stat.h>

#include "platform/handles.h"

namespace lumo {
namespace {

UniqueHandle OpenExclusively(const std::wstring& path, DWORD access) {
  return UniqueHandle(
      CreateFileW(path.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::wstring TakeFront(std::wstring_view& text, size_t length) {
  std::wstring front(text.substr(0, length));
  text.remove_prefix(front.size());
  return front;
}

}  // namespace

bool FileExists(const std::wstring& path) {
  return static_cast<bool>(OpenExclusively(path, 0));
}

bool PathExists(const std::wstring& path) {
  struct _stat64 status {};
  return _wstat64(path.c_str(), &status) == 0;
}

bool IsFileLocked(const std::wstring& path) {
  const UniqueHandle file = OpenExclusively(path, GENERIC_WRITE);
  return !file && GetLastError() == ERROR_SHARING_VIOLATION;
}

PathParts SplitPath(std::wstring_view path) {
  PathParts parts;
  parts.drive = TakeFront(path, path.size() >= 2 && path[1] == L':' ? 2 : 0);
  parts.directory = TakeFront(path, path.find_last_of(L"\\/") + 1);  // npos + 1 is 0
  parts.name = TakeFront(path, path.rfind(L'.'));
  parts.extension = path;
  return parts;
}

}  // namespace lumo
