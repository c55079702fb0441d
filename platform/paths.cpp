#include "platform/paths.h"

#include <windows.h>

#include "platform/text_buffer.h"

namespace lumo {

std::optional<std::wstring> SystemDirectory() {
  return QueryText(MAX_PATH, GetSystemDirectoryW);
}

std::optional<std::wstring> WindowsDirectory() {
  return QueryText(MAX_PATH, GetWindowsDirectoryW);
}

std::optional<std::wstring> TempDirectory() {
  return QueryText(MAX_PATH,
                   [](wchar_t* buffer, DWORD capacity) { return GetTempPathW(capacity, buffer); });
}

std::optional<std::wstring> ConvertPath(const std::wstring& path, PathForm form) {
  const auto convert = form == PathForm::kShort ? GetShortPathNameW : GetLongPathNameW;
  return QueryText(kLongPathCapacity, [&](wchar_t* buffer, DWORD capacity) {
    return convert(path.c_str(), buffer, capacity);
  });
}

}  // namespace lumo
