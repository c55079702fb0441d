#include "registration/old_toolkits.h"

#include "common/homes.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "platform/registry.h"
#include "registration/command_buffer.h"
#include "registration/file_paths.h"

namespace lumo {
namespace {

constexpr wchar_t kFormerToolkitFile[] = L"npdplkit.dll";

}  // namespace

void DeleteOldDTDlls(CommandBuffer* commands) {
  const std::wstring system = GetSystemDirForArch();
  if (system.empty()) return;
  for (const wchar_t* file : {kMozillaToolkitFile, kFormerToolkitFile, kIEToolkitFile}) {
    AddDeleteCommand(commands, Necessity::kOptional, JoinPath(system, file));
  }
}

bool DeleteFirefoxDTDlls(CommandBuffer* commands, const VersionTriple& version) {
  const RegKey firefox = RegKey::Open(HKEY_LOCAL_MACHINE, kFirefoxKey);
  if (!firefox) return true;

  const SubkeyList releases = firefox.Subkeys();
  for (const std::wstring& release : releases) {
    const auto directory =
        AsDirectory(firefox.OpenSubkey(release + L"\\Main").ReadString(kInstallDirectory));
    if (!directory) return false;
    const std::wstring plugins = JoinPath(*directory, L"plugins");
    AddDeleteCommandIfNotNewer(commands, Necessity::kOptional,
                               JoinPath(plugins, kMozillaToolkitFile), version);
    AddDeleteCommand(commands, Necessity::kOptional, JoinPath(plugins, kFormerToolkitFile));
  }
  return releases.error == ERROR_SUCCESS;
}

}  // namespace lumo
