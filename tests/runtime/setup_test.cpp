#include <gmock/gmock.h>

#include <shellapi.h>

#include <future>

#include "common/homes.h"
#include "common/plugin_ids.h"
#include "common/registration_log.h"
#include "runtime/setup_repair.h"
#include "runtime/setup_validation.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"
#include "tests/support/pretend.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using enum SetupState;
using enum RepairResult;
using testing::EndsWith;

void ExpectSetup(SetupState state, const std::string& lastLine) {
  EnableDeployRegLog();
  EXPECT_EQ(ValidateMozillaPluginSetup(), state) << lastLine;
  EXPECT_THAT(TakeRegistrationLog().back(), testing::StartsWith(lastLine));
}

// The verb with which the agent would be started; the user then declines.
std::wstring DeclinedVerb() {
  static std::wstring verb;
  SWAP_IMPORT(ShellExecuteExW, [](SHELLEXECUTEINFOW* request) {
    verb = request->lpVerb;
    SetLastError(ERROR_CANCELLED);
    return FALSE;
  });
  EXPECT_EQ(RunStaticVersionAgent(), kAgentNotRun);
  return std::exchange(verb, L"");
}

TEST(SetupValidation, NamesTheFirstThingThatIsAmiss) {
  constexpr char kNotOne[] = "None or more than 1 Lumo Plug-in is registered ";
  const std::wstring older = MozillaPluginKey(LumoPluginId(), L"10.0.0");
  const std::wstring ours = MozillaPluginKey(LumoPluginId(), kPluginVersion);
  const standin::Runtime runtime{.home = L"C:\\lre"};

  ExpectSetup(kUnknown, " Cannot open reg key SOFTWARE\\MozillaPlugins");
  RegKey::Create(HKEY_LOCAL_MACHINE, MozillaPluginKey(VIZadizoId(), kPluginVersion));
  ExpectSetup(kWrong, kNotOne);
  RegKey::Create(HKEY_LOCAL_MACHINE, older);
  ExpectSetup(kUnknown, "getLatestInstalled Lumo Plug-in version failed ");
  standin::LayFiles(runtime);
  standin::WritePluginKeys(runtime);
  ExpectSetup(kUnknown, " Cannot open registry key SOFTWARE\\MozillaPlugins\\@");
  PutString(HKEY_LOCAL_MACHINE, ours, L"PATH", std::wstring(1024, L'p'));
  ExpectSetup(kWrong, kNotOne);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, older.c_str());
  ExpectSetup(kUnknown, " Cannot query PATH value of registry key SOFTWARE\\MozillaPlugins");
  PutString(HKEY_LOCAL_MACHINE, ours, L"PATH", L"C:\\LRE\\bin\\plugin2\\nplp2.dll");
  ExpectSetup(kWrong,
              " Mismatched plugin dll full name: expected=C:\\lre\\bin\\plugin2\\nplp2.dll "
              "actual=C:\\LRE\\bin\\plugin2\\nplp2.dll");
  standin::WriteBrowserKeys(runtime);
  EXPECT_EQ(ValidateMozillaPluginSetup(), kRight);
}

TEST(SetupValidation, FindsOldLibrariesThatNoBrowserHasOpen) {
  standin::Install();
  for (const MozillaBrowser browser : {MozillaBrowser::kFirefox, MozillaBrowser::kSuite}) {
    const std::wstring key = MozillaBrowserKey(browser);
    const std::wstring folder = Format(L"C:\\browser%d", static_cast<int>(browser));
    PutString(HKEY_LOCAL_MACHINE, key, kCurrentVersion, L"3");
    PutString(HKEY_LOCAL_MACHINE, key + L"\\3\\Main", kInstallDirectory, folder);
    PutFile(folder + L"\\plugins\\npother.dll");

    for (const wchar_t* name : {L"npleg610.dll", L"NPLumoPlugin.dll", L"NPLPI.dll", L"nplp2.dll"}) {
      const std::wstring library = folder + L"\\plugins\\" + name;
      PutFile(library);
      ExpectSetup(kWrong, " Detected Lumo Plug-in dlls in FF or Moz plugins directory ");
      UniqueHandle inUse = HoldOpen(library);
      EXPECT_EQ(ValidateMozillaPluginSetup(), kRight) << library;
      inUse.reset();
      DeleteFileW(library.c_str());
    }
  }
}

TEST(SetupRepair, WaitsForTheAgentOfAPluginThatIsNotOlderAsText) {
  EXPECT_EQ(RunStaticVersionAgent(), kAgentNotRun);
  standin::Install({.pluginVersion = L"11.120.0"});
  EXPECT_EQ(RunStaticVersionAgent(), kAgentNotRun);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPluginsKey);

  standin::Install({.pluginVersion = L"11.13.0"});
  PutDword(HKEY_LOCAL_MACHINE, PluginKey(L"11.13.0"), kUseNewLumoPlugin, 0);
  standin::Answer(L"verguard.exe", 7);
  std::future<RepairResult> result;
  {
    const standin::Hold hold(L"verguard.exe");
    result = std::async(std::launch::async, RunStaticVersionAgent);
    EXPECT_THAT(standin::AwaitCalls().at(0).text, EndsWith(L" -high -lpisetup -register -old"));
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  }
  EXPECT_EQ(result.get(), kAgentRan);
}

// A home that is not a full path is looked for from the current drive's root or directory.
TEST(SetupRepair, StartsNoAgentFromAHomeThatIsNotAFullPath) {
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  standin::Install();
  standin::LayFiles({.home = L"C:"});
  standin::LayFiles({.home = L"C:\\lre"});
  for (const wchar_t* home : {L"", L"\\lre", L"lre", L"C:lre"}) {
    PutString(HKEY_LOCAL_MACHINE, PluginKey(kPluginVersion), kLumoHome, home);
    EXPECT_EQ(RunStaticVersionAgent(), kAgentNotRun) << home;
  }
  EXPECT_THAT(standin::TakeCalls(), testing::IsEmpty());
}

TEST(SetupRepair, HasNotRunWhenTheUserDeclinesToElevate) {
  standin::Install();
  EXPECT_EQ(DeclinedVerb(), L"runas");
}

TEST(SetupRepair, AsksForNoElevationBeforeVista) {
  const ImportSwap xp = PretendWindowsVersion(5, 1);
  standin::Install();
  EXPECT_EQ(DeclinedVerb(), L"open");
}

}  // namespace
}  // namespace lumo
