/*
 * Puts the legacy plug-in DLLs into a browser's own plug-ins folder, takes them out again and
 * tells whether they are current. GetPluginsFolder says where to work for each browser. Firefox
 * alone also has a version value under the runtimes' key, which install writes before it copies
 * and uninstall clears before it deletes. When that registry step fails, the call ends there and
 * the file work after it is not done.
 */
#include "registration/legacy/plugin_setup.h"

#include <windows.h>

#include "common/product.h"
#include "common/registry_names.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "registration/legacy/console_extension.h"

namespace lumo {
namespace {

constexpr wchar_t kPluginFileVersion[] = L"11.121.0.0";
constexpr wchar_t kFirstRecordedVersion[] = L"1.5";
constexpr size_t kRecordedVersionCapacity = 4096;

bool RecordBrowserVersion(const LegacyVersionStrings& version) {
  const RegKey runtimes = RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey, KEY_ALL_ACCESS);
  if (!runtimes) return false;
  // The order is that of text: 1.4.2 keeps the short form "1.4.2", which is below "1.5", so
  // nothing is written and that is a success. 1.5.0 shortens to "1.5" and is written.
  if (std::is_lt(CompareNoCase(version.shortForm, kFirstRecordedVersion))) return true;
  return runtimes.WriteString(kBrowserLumoVersion, version.dotted) == ERROR_SUCCESS;
}

bool ForgetBrowserVersion(const LegacyVersionStrings& version) {
  const RegKey runtimes = RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey, KEY_ALL_ACCESS);
  if (!runtimes) return false;
  const auto recorded = runtimes.ReadString(kBrowserLumoVersion, kRecordedVersionCapacity);
  // A value that can't be read or that names another version is left alone, and that is a success,
  // so a second uninstall gets past this step.
  if (!recorded || !EqualsNoCase(*recorded, version.dotted)) return true;
  return runtimes.DeleteValue(kBrowserLumoVersion) == ERROR_SUCCESS;
}

}  // namespace

bool InstallLegacyPlugin(const std::wstring& home, const NarrowVersion& version,
                         LegacyBrowser browser, SetupMode mode) {
  const auto folder = GetPluginsFolder(browser);
  if (!folder || home.empty()) return false;

  if (browser == LegacyBrowser::kFirefox) {
    // Firefox loses its old files even when strict mode then refuses one that is in use.
    DeleteLegacyPluginFiles(*folder, std::nullopt, SetupMode::kLenient);
    if (!RecordBrowserVersion(FormatLegacyVersionStrings(Widen(version)))) return false;
    // The result is not looked at, so the DLLs are still copied when the extension could not be
    // installed.
    if (mode == SetupMode::kStrict) InstallConsoleExtension(home);
  }
  // An old file that stays matters only when it is in the way, and then the copy says so.
  return DeleteLegacyPluginFiles(*folder, std::nullopt, mode) != FileRemoval::kRefused &&
         CopyLegacyPluginFiles(home, *folder, mode);
}

bool UninstallLegacyPlugin(const NarrowVersion& version, LegacyBrowser browser, SetupMode mode) {
  if (browser == LegacyBrowser::kFirefox) {
    if (!ForgetBrowserVersion(FormatLegacyVersionStrings(Widen(version)))) return false;
    if (mode == SetupMode::kStrict) RemoveConsoleExtension();
  }
  const auto folder = GetPluginsFolder(browser);
  // Only kComplete will do here, while install goes on after anything but kRefused.
  return folder &&
         DeleteLegacyPluginFiles(*folder, kPluginFileVersion, mode) == FileRemoval::kComplete;
}

bool IsLegacyPluginCurrent(const NarrowVersion& version, LegacyBrowser browser) {
  const auto folder = GetPluginsFolder(browser);
  if (!folder) return false;

  if (browser == LegacyBrowser::kFirefox) {
    const auto recorded =
        RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey).ReadString(kBrowserLumoVersion);
    return recorded && EqualsNoCase(*recorded, kPluginVersion);
  }
  const std::wstring wanted = FormatLegacyVersionStrings(Widen(version)).fileVersion;
  return FileVersionMatches(wanted, *folder, L"npleg610.dll");
}

}  // namespace lumo
