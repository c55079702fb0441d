#include "platform/files.h"

#include <algorithm>

namespace lumo {

std::optional<std::string> ReadFileBytes(const std::wstring& path, size_t limit) {
  const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;

  std::string bytes;
  while (bytes.size() < limit) {
    char piece[4096];
    const auto wanted = static_cast<DWORD>(std::min(sizeof piece, limit - bytes.size()));
    DWORD read = 0;
    if (!ReadFile(file.get(), piece, wanted, &read, nullptr)) return std::nullopt;
    if (read == 0) break;
    bytes.append(piece, read);
  }
  return bytes;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool CloseFile(UniqueHandle file) {
  return CloseHandle(file.release());
}

Result<std::vector<FoundFile>> FindFiles(const std::wstring& pattern) {
  WIN32_FIND_DATAW entry{};
  const Owned<HANDLE, FindClose> search(FindFirstFileW(pattern.c_str(), &entry));
  if (!search) return Failure{GetLastError()};

  std::vector<FoundFile> files;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") files.push_back({name, entry.dwFileAttributes});
  } while (FindNextFileW(search.get(), &entry));
  return files;
}

std::optional<std::wstring> CreateTempFile(const std::wstring& directory, const wchar_t* prefix) {
  wchar_t path[MAX_PATH] = {};
  if (GetTempFileNameW(directory.c_str(), prefix, 0, path) == 0) return std::nullopt;
  return path;
}

}  // namespace lumo
