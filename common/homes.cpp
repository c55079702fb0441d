#include "common/homes.h"

#include "common/build_settings.h"
#include "common/file_checks.h"
#include "common/product.h"
#include "common/registry_names.h"
#include "common/system_checks.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/scope_exit.h"
#include "platform/text.h"

namespace lumo {
namespace {

// A 32-bit process that names System32 is otherwise shown SysWOW64.
bool ExistsWithoutRedirection(const std::wstring& path) {
  const HMODULE kernel = GetModuleHandleW(L"kernel32");
  auto* disable = FindExport<BOOL WINAPI(void**)>(kernel, "Wow64DisableWow64FsRedirection");
  auto* revert = FindExport<BOOL WINAPI(void*)>(kernel, "Wow64RevertWow64FsRedirection");
  void* state = nullptr;
  if (!disable || !revert || !disable(&state)) return false;

  const ScopeExit restore([&] { revert(state); });
  return PathExists(path);
}

}  // namespace

Result<std::wstring> AsDirectory(Result<std::wstring> value) {
  if (value && !IsFullPath(*value)) return Failure{ERROR_INVALID_DATA};
  return value;
}

std::optional<std::wstring> GetPluginHomePath(std::wstring_view version, PathForm form) {
  const auto home =
      AsDirectory(RegKey::Open(HKEY_LOCAL_MACHINE, PluginKey(version)).ReadString(kLumoHome));
  return home ? ConvertPath(*home, form) : std::nullopt;
}

bool HasRuntimeFiles(const std::wstring& home) {
  return IsFullPath(home) && PathExists(home + kLauncherFile) && PathExists(home + kVmFile);
}

bool IsRuntimeHomeValid(std::wstring_view version) {
  const auto home = AsDirectory(
      RegKey::Open(HKEY_LOCAL_MACHINE, RuntimeKey(version)).ReadAsText(kLumoHome, kMaxValueBytes));
  return home && HasRuntimeFiles(*home);
}

std::wstring MozillaBrowserKey(MozillaBrowser browser) {
  if (browser == MozillaBrowser::kFirefox) return kFirefoxKey;
  return Concat(L"SOFTWARE\\", kBrowserVendorKey, L"\\Mozilla");
}

std::optional<std::wstring> GetMozillaPluginsDir(MozillaBrowser browser) {
  const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, MozillaBrowserKey(browser));
  const auto version = key.ReadString(kCurrentVersion);
  if (!version) return std::nullopt;
  const auto directory =
      AsDirectory(key.OpenSubkey(*version).OpenSubkey(L"Main").ReadString(kInstallDirectory));
  if (!directory) return std::nullopt;
  return *directory + L"\\plugins";
}

bool IsSystemLumowsPresent() {
  const auto windows = WindowsDirectory();
  if (!windows) return false;
  return IsWow64() ? ExistsWithoutRedirection(*windows + L"\\system32\\lumows.exe")
                   : PathExists(*windows + L"\\sysWow64\\lumows.exe");
}

}  // namespace lumo
