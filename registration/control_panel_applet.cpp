#include "registration/control_panel_applet.h"

#include "common/registration_log.h"
#include "platform/files.h"
#include "platform/text.h"
#include "registration/command_buffer.h"
#include "registration/file_paths.h"

namespace lumo {
namespace {

constexpr wchar_t kApplet[] = L"lumocplVelmor80.cpl";
constexpr wchar_t kAnyReleasesApplet[] = L"lumocplVelmor*.cpl";
constexpr wchar_t kOldPluginApplet[] = L"lpicpl32.cpl";

}  // namespace

bool RegisterLCP(CommandBuffer* commands, const std::wstring& home, RegistrationFlags) {
  const std::wstring system = GetSystemDirForArch();
  AddDeleteCommand(commands, Necessity::kOptional, JoinPath(system, kApplet));
  AddDeleteCommand(commands, Necessity::kOptional, JoinPath(system, kOldPluginApplet));

  const std::wstring source = JoinPath(AppendBinDir(home), kApplet);
  if (isFileExist(source)) {
    AddCopyCommand(commands, Necessity::kRequired, source, JoinPath(system, kApplet));
    WriteDeployRegLog(L"Register Lumo Control Panel (XP) - added copy command");
  } else {
    WriteDeployRegLog(Concat(L"Register Lumo Control Panel (XP) - ", source, L" not found!"));
  }
  return true;
}

bool UnregisterLCP(CommandBuffer* commands, bool previousExists, const std::wstring& home,
                   RegistrationFlags flags) {
  if (flags.isUpgrade) {
    WriteDeployRegLog(L"Skip unregistering LCP");
    return true;
  }
  WriteDeployRegLog(L"Unregister LCP");
  const std::wstring system = GetSystemDirForArch();
  AddDeleteCommand(commands, Necessity::kRequired, JoinPath(system, kApplet));

  const std::wstring bin = AppendBinDir(home);
  const auto applets = FindFiles(JoinPath(bin, kAnyReleasesApplet));
  if (!applets || applets->empty()) return true;
  const std::wstring& name = applets->front().name;
  const std::wstring source = JoinPath(bin, name);
  WriteDeployRegLog(Format(L"Unregister LCP: Found previous controlpanel  %s \n", source));
  if (previousExists) {
    AddCopyCommand(commands, Necessity::kRequired, source, JoinPath(system, name));
  }
  return true;
}

}  // namespace lumo
