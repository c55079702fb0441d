#include "registration/file_paths.h"

#include <imagehlp.h>

#include "common/registration_log.h"
#include "common/system_checks.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/text_buffer.h"
#include "runtime/file_version.h"

namespace lumo {
namespace {

Library FailToLoad(std::wstring_view reason) {
  WriteDeployRegLog(reason);
  return {};
}

void LogVersion(std::wstring_view label, const VersionTriple& version) {
  WriteDeployRegLog(Concat(label, Format(L"%u.%u.%u", version[0], version[1], version[2])));
}

}  // namespace

bool isFileExist(const std::wstring& path) {
  WIN32_FIND_DATAW entry{};
  const Owned<HANDLE, FindClose> search(FindFirstFileW(path.c_str(), &entry));
  if (search) return true;

  const DWORD error = GetLastError();
  std::wstring line = Concat(L"  isFileExist for [", path, L"] return FALSE");
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
    line += Format(L" (error code %lu)", error);
  }
  WriteDeployRegLog(line);
  return false;
}

Library LoadSystemLibrary(std::wstring_view name) {
  const auto directory = QueryText(MAX_PATH, GetSystemDirectoryW);
  if (!directory) return FailToLoad(L"LoadSystemLibrary: GetSystemDirectory failed.");
  const std::wstring path = JoinPath(*directory, name);
  if (path.size() >= MAX_PATH) return FailToLoad(L"LoadSystemLibrary: _snprintf failed.");
  Library library(LoadLibraryW(path.c_str()));
  if (!library) return FailToLoad(L"LoadSystemLibrary: LoadLibrary() failed.");
  return library;
}

std::wstring GetSystemDirForArch() {
  std::wstring directory = !IsWinNT()         ? WindowsDirectory().value_or(L"")
                           : IsWow64OnAmd64() ? Wow64SystemDirectory()
                                              : SystemDirectory().value_or(L"");
  LogResult(directory.empty(), Concat(L"  get system dir [", directory, L"]"));
  return directory;
}

std::wstring Wow64SystemDirectory() {
  return QueryText(kLongPathCapacity, GetSystemWow64DirectoryW).value_or(L"");
}

std::wstring JoinPath(std::wstring_view directory, std::wstring_view name) {
  if (directory.empty()) return {};
  return Concat(directory, L"\\", name);
}

std::wstring AppendBinDir(std::wstring_view home) {
  if (home.empty()) return {};
  return Concat(home, home.ends_with(L'\\') ? L"bin" : L"\\bin");
}

std::wstring GetVIZadizoPath(std::wstring_view bin, std::wstring_view name) {
  const std::wstring path = Concat(bin, L"\\vizadizo\\", name);
  return isFileExist(path) ? path : JoinPath(bin, name);
}

std::wstring GetPluginDirName(std::wstring_view bin) {
  return isFileExist(Concat(bin, L"\\plugin2\\nplp2.dll")) ? L"plugin2" : L"new_plugin";
}

bool PathNotEndingInName(std::wstring_view path, std::wstring_view name) {
  return !path.ends_with(Concat(L"\\", name));
}

WORD GetImageMachine(const std::string& image, const std::string& directory) {
  LOADED_IMAGE* const loaded = ImageLoad(image.c_str(), directory.c_str());
  if (!loaded) return 0;
  const WORD machine = loaded->FileHeader->FileHeader.Machine;
  return ImageUnload(loaded) ? machine : 0;
}

bool IsFileVersionAtLeast(const std::wstring& a, const std::wstring& b) {
  const auto versionA = GetFileVersion(a);
  const auto versionB = GetFileVersion(b);
  if (!versionA || !versionB) return versionA.has_value();
  LogVersion(L"   filePathA ver: ", *versionA);
  LogVersion(L"   filePathB ver: ", *versionB);
  return *versionA >= *versionB;
}

}  // namespace lumo
