#include <gmock/gmock.h>

#include <new>

#include "common/file_checks.h"
#include "common/plugin_ids.h"
#include "common/registration_log.h"
#include "lumo/registration.h"
#include "registration/control_panel_applet.h"
#include "registration/install_hints.h"
#include "runtime/plugin_versions.h"
#include "tests/registration/drivers/queued_commands.h"
#include "tests/support/machine.h"
#include "tests/support/pretend.h"
#include "tools/installer/elevation_refresh.h"
#include "tools/installer/setup.h"
#include "tools/runtime/calls.h"

extern "C" BOOL CallEachEntryPointFromC();

namespace lumo {
namespace {

using standin::Runtime;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const std::wstring kApplet = L"C:\\windows\\system32\\lumocplVelmor80.cpl";

// Since the last look at the log, these lines were written in this order, among others.
void ExpectLogged(std::initializer_list<std::string> lines) {
  const auto log = TakeRegistrationLog();
  auto position = log.begin();
  for (const std::string& line : lines) {
    position = std::find(position, log.end(), line);
    ASSERT_NE(position++, log.end()) << '"' << line << "\" in " << testing::PrintToString(log);
  }
}

std::vector<std::wstring> MozillaPlugins() {
  return RegKey::Open(HKEY_LOCAL_MACHINE, kMozillaPluginsKey).Subkeys().names;
}

bool OpensJnlpFiles() {
  return static_cast<bool>(RegKey::Open(HKEY_CLASSES_ROOT, L"JNLPFile"));
}

class Drivers : public testing::Test {
 protected:
  Drivers() { standin::SupplyElevationRefresh(); }

  // The runtime as an installer has it when it calls the library.
  [[nodiscard]] Library LayDown() const {
    LayFiles(runtime_);
    WriteRuntimeKeys(runtime_);
    return LoadDeployCore(runtime_);
  }

  const Runtime runtime_{.home = L"C:\\O'Neil's Lumo"};
  InstallHints hints_ = kDefaultHints;
  standin::CommandQueue queue_;
};

TEST_F(Drivers, AFailedStepFailsTheResultAndStopsNoOther) {
  const Library core = LayDown();
  standin::Answer(L"DllRegisterServer", static_cast<DWORD>(E_FAIL));
  PutFile(kApplet);

  EXPECT_FALSE(RegisterDeploy(queue_.buffer()));

  ExpectLogged({"RegisterDeploy, version 11.121.0", "Set WebLumo system security Level  OK",
                "RegisterDeploy - getLatestInstalledVersion FAIL",
                "RegisterDeploy - getPluginHome FAIL", "registerGivenDeployBin",
                "Register LumoWS FAIL", "set up Mozilla plugin keys  OK",
                "set up IE plugin keys OK", "set up folder permissions for IE plugin OK",
                "SSVSetup OK", "RegisterforElevation OK", "set up Deployment Toolkit OK",
                "DeployHome: C:\\O'Neil's Lumo", "SOFTWARE\\Velmor\\Lumo Plug-in\\11.121.0",
                "Register Lumo Control Panel (XP) - added copy command",
                "Cleanup HKCU new dynamic clsid OK", "RegisterDeployEx return: FALSE"});
  EXPECT_THAT(Queued(queue_),
              ElementsAre(L"optional DEL " + kApplet,
                          L"COPY " + runtime_.Bin() + L"\\lumocplVelmor80.cpl to " + kApplet));
  const auto calls = standin::TakeCalls();
  EXPECT_THAT(calls.end()[-2].text, HasSubstr(L"-permissions"));
  EXPECT_THAT(calls.end()[-1].text, HasSubstr(L"-shortcut"));

  standin::Answer(L"DllUnregisterServer", static_cast<DWORD>(E_FAIL));
  PutDirectory(L"C:\\users\\user\\AppData\\Roaming\\Talvane\\Lumo\\Deployment");

  EXPECT_FALSE(UnregisterDeploy(nullptr));

  ExpectLogged({"UnregisterDeploy, version 11.121.0", "Delete Lumo Plugin subkey in registry OK",
                "UnregisterDeploy: getLatestInstalledVersion(plugin) FAIL",
                "UnregisterDeploy: getPluginHome FAIL", "Unset IE plugin registry keys OK",
                "Unset Mozilla plugin registry keys OK", "Unregister Lumo Control Panel OK",
                "Unregister Lumo Webstart FAIL", "Skip SSVSetup: no previous deploy exists",
                "UnregisterforElevation  OK", "RemoveStaticVersionRedirectKeys OK",
                "UnRegister Deployment Toolkit OK", "UnRegisterDeployEx return: FALSE"});
  EXPECT_FALSE(PathExists(L"C:\\users\\user\\AppData\\Roaming\\Talvane"));
}

TEST_F(Drivers, ASecurityLevelThatCannotBeSetFailsTheResultAndStopsNoOther) {
  hints_.SecurityLevel = 5;

  EXPECT_FALSE(InstallRuntime(runtime_, &hints_));

  ExpectLogged({"Set WebLumo system security Level  FAIL", "registerGivenDeployBin",
                "set up Deployment Toolkit OK", "RegisterDeployEx return: FALSE"});
  EXPECT_THAT(MozillaPlugins(), testing::SizeIs(2));
}

TEST_F(Drivers, ANullOrFullBufferLosesOnlyTheCommands) {
  const Library core = LayDown();
  standin::CommandQueue full(0);

  EXPECT_TRUE(RegisterDeployEx(nullptr, nullptr));
  ExpectLogged({"  NULL command buffer. Skip commands.", "RegisterDeployEx return: TRUE"});
  EXPECT_TRUE(RegisterDeploy(full.buffer()));
  ExpectLogged({"  We can't store any more commands", "RegisterDeployEx return: TRUE"});

  EXPECT_EQ(getPluginHome(kPluginVersion), runtime_.home);
  EXPECT_THAT(Queued(full), IsEmpty());
}

TEST_F(Drivers, TheNewestPluginIsRegisteredWhicheverInstallerCalls) {
  const Runtime newer = standin::Install({.version = L"1.8.0_131", .pluginVersion = L"11.131.2"});

  EXPECT_TRUE(InstallRuntime(runtime_));

  ExpectLogged({"Set installing Plugin Version Keys OK", "DeployHome: C:\\Lumo\\lre1.8.0_131"});
  EXPECT_EQ(getPluginHome(kPluginVersion), runtime_.home);
  EXPECT_THAT(MozillaPlugins(), ElementsAre(VersionedId(LumoPluginId(), newer.pluginVersion),
                                            VersionedId(VIZadizoId(), newer.pluginVersion)));
}

TEST_F(Drivers, APluginWithoutAVersionStillGetsItsToolkit) {
  const Library core = LayDown();
  standin::PutLibrary(runtime_.Bin() + L"\\lp2iexp.dll");

  EXPECT_TRUE(RegisterDeploy(nullptr));

  EXPECT_THAT(MozillaPlugins(), ElementsAre(VersionedId(VIZadizoId(), kPluginVersion)));
  EXPECT_FALSE(OpensJnlpFiles());
}

TEST_F(Drivers, TheWebSwitchKeepsTheRuntimeFromTheBrowsers) {
  hints_.ForceInstall = kForceWebDisabled;
  EXPECT_TRUE(InstallRuntime(runtime_, &hints_));
  EXPECT_THAT(MozillaPlugins(), IsEmpty());
  EXPECT_FALSE(OpensJnlpFiles());
  ExpectLogged({" ForceInstall InstallHint SET to 2", " ForceInstall InstallHint SET to 2",
                " System WebLumo DISABLED",
                "Override bsDeployBin: C:\\O'Neil's Lumo\\bin\\dplcore.dll"});

  // Too short to hold the hint, so the switch stays off.
  hints_.ForceInstall = kForceWebEnabled;
  hints_.cbSize = 12;
  EXPECT_TRUE(InstallRuntime(runtime_, &hints_));
  EXPECT_THAT(MozillaPlugins(), IsEmpty());

  hints_.cbSize = 16;
  EXPECT_TRUE(InstallRuntime(runtime_, &hints_));
  EXPECT_THAT(MozillaPlugins(), testing::SizeIs(2));
  EXPECT_TRUE(OpensJnlpFiles());

  // The Mozilla step leaves a version alone that is registered already.
  hints_.ForceInstall = kForceWebDisabled;
  EXPECT_TRUE(InstallRuntime(runtime_, &hints_));
  EXPECT_THAT(MozillaPlugins(), ElementsAre(VersionedId(LumoPluginId(), kPluginVersion)));
  EXPECT_FALSE(OpensJnlpFiles());
}

TEST_F(Drivers, AQueryRequestOnlyQueries) {
  const Library core = LayDown();
  BecomeDesktopShell();
  standin::Answer(L"-getUserWebLumoStatus", 1);
  hints_.InstallType = kInstallTypeQuery;
  hints_.UserWebLumoStatus = hints_.SystemConfig = 1;
  hints_.cbSize = 44;

  EXPECT_TRUE(RegisterDeployEx(&hints_, queue_.buffer()));

  EXPECT_THAT(Queued(queue_), ElementsAre(L"QUERY 1 = 1"));
  EXPECT_THAT(standin::TakeCalls(), testing::SizeIs(1));
  EXPECT_THAT(MozillaPlugins(), IsEmpty());
  EXPECT_THAT(TakeRegistrationLog(), IsEmpty());

  // An older record cannot ask for one.
  hints_.version = 3;
  EXPECT_TRUE(RegisterDeployEx(&hints_, nullptr));
  EXPECT_TRUE(OpensJnlpFiles());
}

TEST_F(Drivers, InstallTypeOneKeepsTheLogOffAndTheApplet) {
  hints_.InstallType = kInstallTypeOne;

  EXPECT_TRUE(InstallRuntime(runtime_, &hints_));
  EXPECT_TRUE(RemoveRuntime(runtime_, &hints_));

  EXPECT_THAT(TakeRegistrationLog(), IsEmpty());
  EXPECT_TRUE(FileExists(kApplet));
  EXPECT_THAT(MozillaPlugins(), IsEmpty());
}

TEST_F(Drivers, ARuntimeOfTheOtherBitnessTakesNothingOverButKeepsTheUsersData) {
  const Runtime other{
      .version = L"1.8.0_101", .pluginVersion = L"11.101.2", .view = RegView::k32Bit};
  LayFiles(other);
  WriteRuntimeKeys(other);
  WritePluginKeys(other);
  PutFile(other.Bin() + L"\\new_plugin\\npDeployLumo1.dll");
  PutString(HKEY_CURRENT_USER, L"Software\\LumoSoft", L"", L"");
  ASSERT_TRUE(InstallRuntime(runtime_));

  EXPECT_TRUE(RemoveRuntime(runtime_));

  ExpectLogged({"Restore previous Webstart bits", "Skip SSVSetup: no previous deploy exists",
                "UnRegister Deployment Toolkit OK"});
  EXPECT_THAT(MozillaPlugins(), IsEmpty());
  EXPECT_FALSE(FileExists(kApplet) || FileExists(other.Bin() + L"\\new_plugin\\npDeployLumo1.dll"));
  EXPECT_TRUE(RegKey::Open(HKEY_CURRENT_USER, L"Software\\LumoSoft"));
  EXPECT_EQ(getLatestInstalledVersion(VersionKind::kPlugin, RegView::k32Bit), other.pluginVersion);
  EXPECT_THAT(
      RegKey::Open(HKEY_CLASSES_ROOT, L"JNLPFile\\Shell\\Open\\Command").ReadSz(L"").value(),
      HasSubstr(other.Bin()));
}

TEST_F(Drivers, WithoutARuntimeNothingIsTakenFromTheDrivesRoot) {
  for (const wchar_t* folder : {L"C:\\", L"C:\\bin\\"}) {
    standin::PutProgram(Concat(folder, L"lumows.exe"));
    for (const wchar_t* file :
         {L"wsprobe.dll", L"lumocplVelmor80.cpl", L"new_plugin\\npDeployLumo1.dll"}) {
      standin::PutLibrary(Concat(folder, file));
    }
  }
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));

  EXPECT_TRUE(CallEachEntryPointFromC());
  EXPECT_TRUE(RegisterLCP(queue_.buffer(), L"", {}));
  EXPECT_TRUE(UnregisterLCP(queue_.buffer(), true, L"", {}));

  // A plug-in key that passes for valid, and names no home.
  PutFile(L"C:\\lib\\plgcore.jar");
  WritePluginKeys(Runtime{.home = L""});
  EXPECT_TRUE(RegisterDeploy(queue_.buffer()));

  EXPECT_THAT(Queued(queue_), IsEmpty());
  EXPECT_THAT(standin::TakeCalls(), IsEmpty());
  EXPECT_THAT(standin::TakeLoads(), IsEmpty());
}

TEST_F(Drivers, AnExceptionEndsAsAFailure) {
  SWAP_IMPORT(RegOpenKeyExW, [](auto...) -> LSTATUS { throw std::bad_alloc(); });

  EXPECT_FALSE(RegisterDeploy(nullptr));
  EXPECT_FALSE(UnregisterDeploy(nullptr));
}

}  // namespace
}  // namespace lumo
