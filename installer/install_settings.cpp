#include "installer/install_settings.h"

#include <atomic>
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
#include "platform/scope_exit.h"

namespace lumo {
namespace {

constexpr size_t kMaxUrlBytes = 1024;
constexpr size_t kMaxUrlLength = kMaxUrlBytes / sizeof(wchar_t) - 1;

CriticalSection g_settingsLock;
InstallerType g_installerTypePreference = InstallerType::kUnspecified;
std::optional<std::wstring> g_requestedBundles;
std::atomic<bool> g_requestedListWanted = false;
std::atomic_flag g_requestedListBeingWritten;

std::optional<std::wstring> RequestedBundles() {
  const std::lock_guard lock(g_settingsLock);
  return g_requestedBundles;
}

void WriteRequestedListOnce() {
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

// The browser's thread and finishing workers may all want the list written at once. One of them
// writes, and goes on until the newest text is on disk; the others leave it to that one, so that
// no thread waits for another's disk.
void WriteRequestedList() {
  g_requestedListWanted = true;
  while (g_requestedListWanted && !g_requestedListBeingWritten.test_and_set()) {
    const ScopeExit written([] { g_requestedListBeingWritten.clear(); });
    while (g_requestedListWanted.exchange(false)) WriteRequestedListOnce();
  }
}

void ForgetPageSettings() {
  const std::lock_guard lock(g_settingsLock);
  g_installerTypePreference = InstallerType::kUnspecified;
  g_requestedBundles.reset();
}

bool GetNoDownloadWarning() {
  const RegKey toolkit = RegKey::Open(HKEY_LOCAL_MACHINE, kToolkitKey);
  return toolkit.ReadDword(L"NoDownloadWarning").value_or(0) != 0;
}

std::wstring ManifestUrl() {
  const auto url =
      RegKey::Open(HKEY_LOCAL_MACHINE, kToolkitKey).ReadAsText(L"URLOverride", kMaxUrlBytes);
  if (url) return url->substr(0, kMaxUrlLength);
  return Concat(L"https://", kDownloadHost, L"/inc/dtoolkit64.xml");
}

}  // namespace lumo
