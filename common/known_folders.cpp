#include "common/known_folders.h"

#include <comdef.h>
#include <shlobj.h>

#include "common/desktop_user.h"
#include "common/file_checks.h"
#include "common/system_checks.h"
#include "common/trace.h"
#include "platform/environment.h"
#include "platform/handles.h"
#include "platform/paths.h"

namespace lumo {
namespace {

constexpr wchar_t kSettingsFile[] = L"\\Brenvik\\Lumo\\lumo.settings.cfg";
constexpr wchar_t kPropertiesFile[] = L"\\Velmor\\Lumo\\Deployment\\deployment.properties";

using FolderQuery = HRESULT (*)(std::wstring& path);

template <int kFolder>
HRESULT QueryShellFolder(std::wstring& path) {
  wchar_t buffer[MAX_PATH] = {};
  const HRESULT result = SHGetFolderPathW(nullptr, kFolder, nullptr, SHGFP_TYPE_CURRENT, buffer);
  if (SUCCEEDED(result)) path = buffer;
  return result;
}

HRESULT QueryLocalLow(std::wstring& path) {
  const UniqueHandle user = IsLocalSystem() ? GetDesktopUserToken() : UniqueHandle();
  CoTaskMemFree(nullptr);  // binds it here, where a failure may throw, and not in a destructor
  Owned<wchar_t*, CoTaskMemFree> found;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppDataLow, 0, user.get(), found.put());
  if (SUCCEEDED(result)) path = found.get();
  return result;
}

HRESULT CreateAppData(std::wstring& path) {
  wchar_t buffer[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_APPDATA, TRUE)) return E_FAIL;
  path = buffer;
  return S_FALSE;
}

// The shell is delay-loaded, so a query may also throw: see DelayLoadFailureHook.
HRESULT TracedQuery(FolderQuery query, const wchar_t* failureFormat, std::wstring& path) {
  try {
    const HRESULT result = query(path);
    if (SUCCEEDED(result)) return result;
    DebugTrace(failureFormat, result);
    throw _com_error(result, nullptr);
  } catch (const _com_error& error) {
    DebugTrace(L"COM Error:%08x %s", error.Error(), error.ErrorMessage());
    return error.Error();
  }
}

std::optional<std::wstring> FindFolder(FolderQuery query, const wchar_t* failureFormat) {
  std::wstring path;
  if (FAILED(TracedQuery(query, failureFormat, path))) return std::nullopt;
  return path;
}

std::optional<std::wstring> FolderFromEnvironment(const wchar_t* name) {
  auto folder = ReadEnvironment(name);
  if (!folder || folder->empty() || folder->size() >= MAX_PATH) return std::nullopt;
  return folder;
}

}  // namespace

std::optional<std::wstring> GetLocalAppDataLowPath() {
  return FindFolder(
      QueryLocalLow,
      L"Error:%08x in SHGetFolderPathEx(FOLDERID_LocalAppDataLow, 0, hToken, szPath, MAX_PATH)");
}

std::optional<std::wstring> GetCommonAppDataPath() {
  return FindFolder(QueryShellFolder<CSIDL_COMMON_APPDATA>,
                    L"Error:%08x in ::SHGetFolderPathW(0, CSIDL_COMMON_APPDATA, NULL, "
                    L"SHGFP_TYPE_CURRENT, szPath)");
}

std::optional<std::wstring> GetAppDataPath() {
  return FindFolder(QueryShellFolder<CSIDL_APPDATA>,
                    L"Error:%08x in SHGetFolderPathW(NULL, CSIDL_APPDATA, NULL, 0, szPath)");
}

HRESULT GetUserPathW(std::wstring& path) {
  constexpr struct {
    FolderQuery query;
    const wchar_t* failureFormat;
  } kAttempts[] = {
      {QueryLocalLow,
       L"Error:%08x in SHGetFolderPathEx(FOLDERID_LocalAppDataLow, 0, hToken, pPath, MAX_PATH)"},
      {QueryShellFolder<CSIDL_APPDATA>,
       L"Error:%08x in SHGetFolderPathW(NULL, CSIDL_APPDATA, NULL, 0, pPath)"},
      {CreateAppData, L"Error:%08x in SHGetSpecialFolderPathW(NULL, pPath, CSIDL_APPDATA, TRUE)"},
  };

  path.clear();
  HRESULT result = E_FAIL;
  for (const auto& attempt : kAttempts) {
    result = TracedQuery(attempt.query, attempt.failureFormat, path);
    if (SUCCEEDED(result)) break;
  }
  return result;
}

std::optional<std::wstring> GetUserPathChecked() {
  return FindFolder(GetUserPathW, L"Error:%08x in GetUserPathW(szPath)");
}

std::optional<std::wstring> GetSettingsCfgPath() {
  const auto folder = GetCommonAppDataPath();
  if (!folder) return std::nullopt;
  return *folder + kSettingsFile;
}

std::optional<std::wstring> GetUserLpiProfile() {
  return FolderFromEnvironment(L"USER_LPI_PROFILE");
}

std::wstring GetDeploymentPropertiesPath() {
  if (const auto profile = GetUserLpiProfile()) return *profile + kPropertiesFile;
  std::wstring roaming = GetAppDataPath().value_or(L"") + kPropertiesFile;
  if (PathExists(roaming)) return roaming;
  return GetUserPathChecked().value_or(L"") + kPropertiesFile;
}

std::wstring GetUserProfileDir() {
  if (const auto profile = FolderFromEnvironment(L"USERPROFILE")) return *profile;
  return WindowsDirectory().value_or(L"");
}

}  // namespace lumo
