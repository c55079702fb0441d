#include "installer/install_settings.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>

#include "common/build_settings.h"
#include "common/homes.h"
#include "common/registry_names.h"
#include "platform/critical_section.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace lumo {
namespace {

constexpr size_t kMaxUrlBytes = 1024;
constexpr size_t kMaxUrlLength = kMaxUrlBytes / sizeof(wchar_t) - 1;

CriticalSection g_settingsLock;
InstallerType g_installerTypePreference = InstallerType::kUnspecified;
std::optional<std::wstring> g_requestedBundles;

std::optional<std::wstring> RequestedBundles() {
  const std::lock_guard lock(g_settingsLock);
  return g_requestedBundles;
}

}  // namespace

void SetPreferredInstallerType(std::wstring_view text) {
  const std::lock_guard lock(g_settingsLock);
  g_installerTypePreference = InstallerTypeOf(text);
}

InstallerType PreferredInstallerType() {
  const std::lock_guard lock(g_settingsLock);
  return g_installerTypePreference;
}

void SetRequestedBundles(std::wstring text) {
  {
    const std::lock_guard lock(g_settingsLock);
    g_requestedBundles = std::move(text);
  }
  WriteRequestedList();
}

void WriteRequestedList() {
  const auto bundles = RequestedBundles();
  if (!bundles) return;
  const RegKey runtimes = RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey);
  const auto version = runtimes.ReadAsText(kCurrentVersion, kMaxValueBytes);
  if (!version) return;
  const auto home =
      AsDirectory(runtimes.OpenSubkey(*version).ReadAsText(kLumoHome, kMaxValueBytes));
  if (!home) return;

  // Text mode puts a 0x0D before every 0x0A byte of the UTF-16. Runtimes have always read it so.
  const Stream file(_wfopen((*home + L"\\lib\\bundles\\requested.list").c_str(), L"w"));
  if (file) std::fwrite(bundles->c_str(), sizeof(wchar_t), wcslen(bundles->c_str()), file.get());
}

void ForgetPageSettings() {
  const std::lock_guard lock(g_settingsLock);
  g_installerTypePreference = InstallerType::kUnspecified;
  g_requestedBundles.reset();
}

bool GetNoDownloadWarning() {
  const RegKey toolkit = RegKey::Open(HKEY_LOCAL_MACHINE, kToolkitKey);
  return toolkit.ReadAsDword(L"NoDownloadWarning").value_or(0) != 0;
}

std::wstring ManifestUrl() {
  const auto url =
      RegKey::Open(HKEY_LOCAL_MACHINE, kToolkitKey).ReadAsText(L"URLOverride", kMaxUrlBytes);
  if (url) return url->substr(0, kMaxUrlLength);
  return Concat(L"https://", kDownloadHost, L"/inc/dtoolkit64.xml");
}

}  // namespace lumo
