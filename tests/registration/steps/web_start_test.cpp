#include "registration/web_start.h"

#include <gtest/gtest.h>

#include "common/process.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "platform/library.h"
#include "registration/jnlp_associations.h"
#include "registration/latest_web_start.h"
#include "registration/web_start_detector.h"
#include "registration/web_start_fixups.h"
#include "tests/registration/steps/scene.h"
#include "tests/support/import_swap.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

constexpr wchar_t kFileCommand[] = L"SOFTWARE\\Classes\\JNLPFile\\Shell\\Open\\Command";
constexpr wchar_t kProtocolCommand[] = L"SOFTWARE\\Classes\\jnlps\\Shell\\Open\\Command";
constexpr wchar_t kExtension[] = L"Extension";

TEST(WebStart, TheAssociationsFollowTheNewestOne) {
  const auto older = standin::Install({.version = L"1.7.0_80", .pluginVersion = L"10.80.2"});
  const standin::Runtime ours;
  standin::LayFiles(ours);

  ASSERT_TRUE(RegisterWS(ours.Bin(), kPluginVersion, {}));
  const std::wstring secure = L"\"" + ours.Bin() + L"\\lp2launcher.exe\" -securelws \"%1\"";
  EXPECT_EQ(TextAt(kFileCommand), secure);
  EXPECT_EQ(TextAt(kProtocolCommand), secure);

  ASSERT_TRUE(UnregisterLumoWS(true, false, older.Bin(), older.pluginVersion, {}));
  EXPECT_EQ(TextAt(kWebStartsKey, kCurrentVersion), older.pluginVersion);
  EXPECT_EQ(TextAt(kFileCommand), L"\"" + older.Bin() + L"\\lumows.exe\" \"%1\"");
  EXPECT_EQ(TextAt(kProtocolCommand), kAbsent);

  EXPECT_TRUE(RestoreJNLPfileAssociation({.webDisabled = true}, older.pluginVersion));
  EXPECT_EQ(TextAt(kFileCommand), kAbsent);
}

TEST(WebStart, TheCurrentVersionIsOneThatRemains) {
  // An older Web Start, without a plug-in of its own, and so not restored.
  const auto older = standin::Install({.version = L"1.6.0_20", .pluginVersion = L"1.6.0_20"});
  ASSERT_EQ(RegKey::Open(HKEY_LOCAL_MACHINE, kPluginsKey, kReadWrite).DeleteTree(L"1.6.0_20"), 0);
  const standin::Runtime ours;
  standin::LayFiles(ours);
  const Library core(LoadLibraryW((ours.Bin() + L"\\dplcore.dll").c_str()));

  const struct {
    std::wstring currentVersion, fileCommand;
  } kRounds[] = {{older.pluginVersion, L"\"" + older.Bin() + L"\\lumows.exe\" \"%1\""},
                 {kAbsent, kAbsent}};
  for (const auto& [currentVersion, fileCommand] : kRounds) {
    ASSERT_TRUE(RegisterWS(ours.Bin(), kPluginVersion, {}));
    ASSERT_EQ(TextAt(kWebStartsKey, kCurrentVersion), kPluginVersion);

    EXPECT_TRUE(UnregisterLumoWS(false, false, L"\\bin", L"", {}));
    EXPECT_EQ(TextAt(kWebStartsKey, kCurrentVersion), currentVersion);
    EXPECT_EQ(TextAt(kFileCommand), fileCommand);

    // Then none remains.
    RegKey::Open(HKEY_LOCAL_MACHINE, kWebStartsKey, kReadWrite).DeleteTree(older.pluginVersion);
  }

  // A "CurrentVersion" that cannot be changed fails the removal.
  ASSERT_TRUE(RegisterWS(ours.Bin(), kPluginVersion, {}));
  static const auto open = reinterpret_cast<decltype(&RegOpenKeyExW)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"advapi32"), "RegOpenKeyExW")));
  SWAP_IMPORT(RegOpenKeyExW, [](HKEY root, LPCWSTR path, DWORD options, REGSAM access, PHKEY key) {
    if (path && path == std::wstring_view(kWebStartsKey) && (access & KEY_SET_VALUE)) {
      return LSTATUS{ERROR_ACCESS_DENIED};
    }
    return open(root, path, options, access, key);
  });
  EXPECT_FALSE(UnsetWSCurVersion(kPluginVersion, {}));
}

TEST(WebStart, IsFoundInEitherViewUnlessItsKeysAreDamaged) {
  const auto homeFound = [] {
    return GetLatestLumows32or64Home(nullptr).value_or(WebStart{}).home;
  };
  standin::Install({.version = L"1.7.0_80", .pluginVersion = L"10.80.2", .view = RegView::k32Bit});
  const auto native = standin::Install();
  EXPECT_EQ(homeFound(), native.Bin());
  const auto other = standin::Install({.home = L"C:\\x86", .view = RegView::k32Bit});
  EXPECT_EQ(homeFound(), other.Bin());

  WebStartCaps caps;
  PutString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmor\\Lumo Web Start Caps\\1", L"JNLPProtocol", L"1");
  EXPECT_FALSE(GetWebStartCaps(L"1", RegView::k64Bit, &caps));

  PutString(HKEY_LOCAL_MACHINE, PluginKey(L"12.0.0"), kLumoHome, native.home);
  for (const wchar_t* home : {L"", L"bin"}) {
    PutString(HKEY_LOCAL_MACHINE, WebStartKey(L"12.0.0"), kWebStartHome, home);
    EXPECT_FALSE(GetLatestLumows32or64Home(nullptr)) << home;
  }
}

TEST(WebStart, AFailedBrowserScriptFailsTheStepButNotTheNextScript) {
  SWAP_IMPORT(RegSetValueExW, RefuseValue<kExtension>);
  EXPECT_FALSE(SetWSBrowserREGKeys(L"C:\\lre\\bin", kPluginVersion, {}));
  EXPECT_TRUE(HasKey(L"SOFTWARE\\Microsoft\\Internet Explorer\\ProtocolExecute\\jnlp"));
}

TEST(WebStartDetector, ItsAnswerCountsInProcessAndThroughRegsvr32) {
  standin::PutLibrary(L"C:\\a b\\wsprobe.dll");
  for (const bool otherBitness : {false, true}) {
    SCOPED_TRACE(otherBitness);
    standin::Answer(L"DllRegisterServer", S_OK);
    EXPECT_TRUE(RegisterDllServer(L"C:\\a b", ServerAction::kRegister, otherBitness, {}));
    standin::Answer(L"DllRegisterServer", static_cast<DWORD>(E_FAIL));
    EXPECT_FALSE(RegisterDllServer(L"C:\\a b", ServerAction::kRegister, otherBitness, {}));

    standin::TakeCalls();
    EXPECT_TRUE(RegisterDllServer(L"C:\\a b", ServerAction::kRegister, otherBitness,
                                  {.webDisabled = true}));
    EXPECT_TRUE(standin::TakeCalls().at(0).text.starts_with(L"DllUnregisterServer"));
  }
}

TEST(WebStart, NothingRunsFromTheDrivesRoot) {
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  standin::PutLibrary(L"C:\\wsprobe.dll");
  standin::PutProgram(L"C:\\lumows.exe");
  EXPECT_FALSE(RegisterDllServer(L"", ServerAction::kUnregister, false, {}));
  EXPECT_FALSE(RegisterDllServer(L"", ServerAction::kUnregister, true, {}));
  FixLumowsShortcuts();
  EXPECT_TRUE(standin::TakeLoads().empty());
  EXPECT_TRUE(standin::TakeCalls().empty());
}

// Without dplcore.dll in the process, the library doesn't know where its own release is.
TEST(WebStart, AHomeIsNeverReplacedByAnEmptyOne) {
  const standin::Runtime own = standin::Install();
  const standin::Runtime newer =
      standin::Install({.version = L"1.8.0_131", .pluginVersion = L"11.131.2"});

  EXPECT_FALSE(RegisterWS(newer.Bin(), newer.pluginVersion, {}));

  const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, WebStartKey(own.pluginVersion));
  EXPECT_EQ(key.ReadString(kWebStartHome).value(), own.Bin());
}

TEST(WebStartFixups, RunTheLauncherOfTheDeployBin) {
  const auto runtime = standin::Install();
  const Library core(LoadLibraryW((runtime.Bin() + L"\\dplcore.dll").c_str()));
  FixLumowsPermissions();
  EXPECT_EQ(standin::TakeCalls().at(0).text,
            L"\"" + runtime.Bin() + L"\\lumows.exe\" -wait -fix -permissions -silent");
}

TEST(WebStartFixups, EndOnlyProcessesOfExactlyThatName) {
  const standin::Hold hold(L"*");
  std::vector<Process> processes;
  for (const std::wstring path :
       {L"C:\\a\\lp2launcher.exe", L"C:\\lp2launcher.exe\\other.exe", L"C:\\mylp2launcher.exe"}) {
    standin::PutProgram(path);
    processes.push_back(CreateProcessChecked(path, path).value());
  }
  standin::AwaitCalls(processes.size());

  KillLp2LauncherProcesses();
  EXPECT_TRUE(processes[0].Wait(60'000));
  // A process that was already told to end would not take this exit code.
  for (const size_t spared : {1u, 2u}) {
    TerminateProcess(processes[spared].handle(), 7);
    processes[spared].Wait();
    EXPECT_EQ(processes[spared].ExitCode().value_or(0), 7u);
  }
}

}  // namespace
}  // namespace lumo
