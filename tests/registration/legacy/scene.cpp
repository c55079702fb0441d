#include "tests/registration/legacy/scene.h"

#include <algorithm>

#include "common/registry_names.h"
#include "platform/files.h"
#include "tests/support/machine.h"

namespace lumo {

void PutBrowser(const std::wstring& key, const std::wstring& version, const std::wstring& folder) {
  PutString(HKEY_LOCAL_MACHINE, key, kCurrentVersion, version);
  PutString(HKEY_LOCAL_MACHINE, Concat(key, L"\\", version, L"\\Main"), kInstallDirectory, folder);
}

Names ListTree(const std::wstring& folder) {
  Names names;
  for (const auto& [name, attributes] :
       FindFiles(folder + L"\\*").value_or(std::vector<FoundFile>())) {
    const bool isDirectory = attributes & FILE_ATTRIBUTE_DIRECTORY;
    names.push_back(isDirectory ? name + L"/" : name);
    if (!isDirectory) continue;
    for (const auto& below : ListTree(folder + L"\\" + name)) names.push_back(name + L"/" + below);
  }
  std::ranges::sort(names);
  return names;
}

Names TakeRestartMoves() {
  constexpr wchar_t kPending[] = L"PendingFileRenameOperations";
  const RegKey key =
      RegKey::Create(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager");
  const std::string bytes = key.ReadValue(kPending, 0x10000).value_or(RegValue()).bytes;
  key.DeleteValue(kPending);

  const auto paths = Split(
      {reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)}, L'\0');
  const auto plain = [](std::wstring_view path) {
    return path.empty() ? path : path.substr(path.find(L"C:"));
  };
  Names moves;
  for (size_t i = 0; i + 1 < paths.size() && !paths[i].empty(); i += 2) {
    moves.push_back(Concat(plain(paths[i]), L">", plain(paths[i + 1])));
  }
  return moves;
}

}  // namespace lumo
