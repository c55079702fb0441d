#include "registration/legacy/console_extension.h"

#include <windows.h>

#include "common/homes.h"
#include "common/registry_names.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "registration/legacy/directory_tree.h"
#include "registration/legacy/setup_paths.h"
#include "registration/legacy/zip_extraction.h"

namespace lumo {
namespace {

constexpr wchar_t kArchiveFile[] = L"lib\\deploy\\ffcon.zip";
// Also the name of the archive's one top directory.
constexpr wchar_t kExtensionId[] = L"{1ACECAFE-0018-0000-0000-ABCDEFFEDCBA}";

}  // namespace

std::optional<std::wstring> GetFirefoxExtensionsDir() {
  const RegKey firefox = RegKey::Open(HKEY_LOCAL_MACHINE, kFirefoxKey);
  const auto version = firefox.ReadAsText(kCurrentVersion, kMaxValueBytes);
  if (!version) return std::nullopt;
  const auto installDir = AsDirectory(
      firefox.OpenSubkey(*version + L"\\Main").ReadAsText(kInstallDirectory, kMaxValueBytes));

  auto extensions = PathBelow(installDir.value_or(L""), L"extensions");
  if (!extensions) return std::nullopt;
  if (IsDirectoryPath(*extensions) || CreateDirectoryW(extensions->c_str(), nullptr)) {
    return extensions;
  }
  return std::nullopt;
}

bool InstallConsoleExtension(const std::wstring& home) {
  const auto extensions = GetFirefoxExtensionsDir();
  const auto archive = PathBelow(home, kArchiveFile);
  return extensions && archive && ExtractStoredZip(*archive, *extensions);
}

bool RemoveConsoleExtension() {
  const auto extensions = GetFirefoxExtensionsDir();
  if (!extensions) return true;
  const UniqueHandle held = HoldDirectory(*extensions);
  return held && DeleteDirectoryTree(Concat(*extensions, L"\\", kExtensionId));
}

}  // namespace lumo
