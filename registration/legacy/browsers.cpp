#include "registration/legacy/browsers.h"

#include <windows.h>

#include "common/homes.h"
#include "common/registry_names.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "registration/legacy/setup_paths.h"

namespace lumo {
namespace {

constexpr wchar_t kNetscape6Key[] = L"SOFTWARE\\Netscape\\Netscape 6";
// Firefox's development builds go by this name.
constexpr wchar_t kMinefieldKey[] = L"SOFTWARE\\Mozilla\\Minefield";
constexpr size_t kVersionCapacity = 260;

RegKey OpenFirefoxKey() {
  RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, kFirefoxKey);
  if (key.error() != ERROR_FILE_NOT_FOUND) return key;
  return RegKey::Open(HKEY_LOCAL_MACHINE, kMinefieldKey);
}

std::optional<std::wstring> ReadInstallDir(const RegKey& browser, std::wstring_view lowestVersion) {
  const auto version = browser.ReadString(kCurrentVersion, kVersionCapacity);
  if (!version || std::is_lt(CompareNoCase(*version, lowestVersion))) return std::nullopt;
  return AsDirectory(
      browser.OpenSubkey(*version).OpenSubkey(L"Main").ReadString(kInstallDirectory));
}

}  // namespace

std::optional<std::wstring> GetBrowserInstallDir(LegacyBrowser browser) {
  switch (browser) {
    case LegacyBrowser::kNetscape6:
      return ReadInstallDir(RegKey::Open(HKEY_LOCAL_MACHINE, kNetscape6Key), L"");
    case LegacyBrowser::kMozillaSuite:
      return ReadInstallDir(
          RegKey::Open(HKEY_LOCAL_MACHINE, MozillaBrowserKey(MozillaBrowser::kSuite)), L"1.1");
    case LegacyBrowser::kFirefox:
      return ReadInstallDir(OpenFirefoxKey(), L"1.0");
  }
  return std::nullopt;
}

std::optional<std::wstring> GetPluginsFolder(LegacyBrowser browser) {
  return PathBelow(GetBrowserInstallDir(browser).value_or(L""), L"plugins\\");
}

}  // namespace lumo
