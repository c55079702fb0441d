#include "registration/legacy/setup_paths.h"

#include <windows.h>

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
  const std::wstring parent = Format(L"%s\\..", path);
  return QueryText(MAX_PATH + 1, [&](wchar_t* buffer, DWORD capacity) {
    return GetFullPathNameW(parent.c_str(), capacity, buffer, nullptr);
  });
}

bool FileExistsByFind(const std::wstring& path) {
  return FindFiles(path).has_value();
}

bool FileExistsInDir(const std::wstring& folder, std::wstring_view name) {
  return FileExistsByFind(Concat(folder, name));
}

bool IsDirectoryPath(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace lumo
