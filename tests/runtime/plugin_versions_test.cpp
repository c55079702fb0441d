#include "runtime/plugin_versions.h"

#include <gmock/gmock.h>

#include "common/registration_log.h"
#include "common/registry_names.h"
#include "platform/library.h"
#include "runtime/clock.h"
#include "runtime/deploy_bin.h"
#include "runtime/file_version.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using std::nullopt;
using testing::ElementsAre;
using testing::StartsWith;

class PluginVersions : public testing::Test {
 protected:
  void SetUp() override {
    EnableDeployRegLog();
    standin::LayFiles({.home = L"C:\\lre"});
  }

  static void Register(const wchar_t* version, const wchar_t* home = L"C:\\lre",
                       RegView view = RegView::kDefault) {
    standin::WritePluginKeys({.pluginVersion = version, .home = home, .view = view});
  }
};

TEST_F(PluginVersions, TheLatestIsTheGreatestWhoseKeysAreValid) {
  EXPECT_EQ(getLatestInstalledVersion(VersionKind::kPlugin), nullopt);
  for (const wchar_t* version : {L"1.8.0", L"11.121", L"11.121.0", L"11.13.0", L"13.0.0"}) {
    Register(version);
  }
  Register(L"12.0.0", L"C:\\gone");
  PutString(HKEY_LOCAL_MACHINE, WebStartKey(L"13.0.0"), kWebStartHome, L"C:\\gone\\bin");

  constexpr char kIgnore[] = "Ignore invalid deploy version: ";
  EXPECT_EQ(getLatestInstalledVersion(VersionKind::kPlugin), L"11.121.0");
  EXPECT_THAT(TakeRegistrationLog(),
              testing::ElementsAreArray<std::string>(
                  {"delete version key above 1.7 and below 10.0", kIgnore, "1.8.0",
                   "invalid entry: C:\\gone\\lib\\plgcore.jar version: 12.0.0", kIgnore, "12.0.0",
                   "invalid entry: C:\\gone\\bin\\lumows.exe version: 13.0.0", kIgnore, "13.0.0",
                   "Latest deploy version: ", "11.121.0"}));
  EXPECT_EQ(getLatestInstalledVersion(VersionKind::kPlugin, RegView::kDefault, 8), L"11.121");

  Register(L"10.4.0", L"C:\\lre", RegView::k32Bit);
  EXPECT_EQ(getLatestInstalledVersion(VersionKind::kPlugin, RegView::k32Bit), L"10.4.0");
  EXPECT_EQ(getPluginHome(L"10.4.0", RegView::k32Bit), L"C:\\lre");
  EXPECT_EQ(getPluginHome(L"10.4.0"), nullopt);
}

TEST_F(PluginVersions, RuntimesAreSoughtBelowTheFirstRootThatExists) {
  RegKey::Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmor\\Lumo2 Runtime Environment\\1.4.2");
  EXPECT_EQ(getLatestInstalledVersion(VersionKind::kRuntime), L"1.4.2");
  EXPECT_THAT(TakeRegistrationLog(),
              ElementsAre(testing::HasSubstr("in Lumo2"), "Latest LRE version: ", "1.4.2"));

  RegKey::Create(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.6.0_10"));
  RegKey::Create(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.6.0_9"));
  EXPECT_EQ(getLatestInstalledVersion(VersionKind::kRuntime), L"1.6.0_10");

  RegKey::Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmor\\LRE");
  EXPECT_EQ(getLatestInstalledVersion(VersionKind::kRuntime), nullopt);
}

TEST_F(PluginVersions, TheDeployHomeBelongsToThisBuildAlone) {
  for (const wchar_t* version : {kPluginVersion, L"11.5.0", L"1.2.0"}) Register(version);
  EXPECT_EQ(GetDeployBin(), L"");
  EXPECT_TRUE(IsPluginVersionKeyValid(L"11.5.0") && IsWebStartVersionKeyValid(L"11.5.0"));

  const Library core(LoadLibraryW(L"C:\\lre\\bin\\dplcore.dll"));
  EXPECT_EQ(GetDeployBin(), L"C:\\lre\\bin");
  EXPECT_TRUE(IsPluginVersionKeyValid(kPluginVersion) && IsWebStartVersionKeyValid(kPluginVersion));
  EXPECT_FALSE(IsPluginVersionKeyValid(L"11.5.0"));
  EXPECT_FALSE(IsWebStartVersionKeyValid(L"11.5.0"));
  EXPECT_TRUE(IsWebStartVersionKeyValid(L"1.2.0"));
}

TEST_F(PluginVersions, AnOldWebStartKeyIsRepairedFromItsRuntime) {
  const auto expectCheck = [](bool valid, const wchar_t* home, const auto& lastLine) {
    EXPECT_EQ(IsWebStartVersionKeyValid(L"1.6.0_20"), valid);
    EXPECT_EQ(RegKey::Open(HKEY_LOCAL_MACHINE, WebStartKey(L"1.6.0_20")).ReadSz(kWebStartHome),
              home);
    EXPECT_THAT(TakeRegistrationLog().back(), lastLine);
  };
  Register(L"1.6.0_20", L"C:\\gone");
  expectCheck(false, L"C:\\gone\\bin",
              "  failed to recover webstart key when attempt to open lre key FAIL, error code[2]");

  standin::WriteRuntimeKeys({.version = L"1.6.0_20", .home = L"C:\\gone too"});
  expectCheck(false, L"C:\\gone\\bin", StartsWith(" check LRE registry"));

  standin::WriteRuntimeKeys({.version = L"1.6.0_20", .home = L"C:\\lre"});
  {
    SWAP_IMPORT(RegSetValueExW, [](auto...) -> LSTATUS { return ERROR_ACCESS_DENIED; });
    expectCheck(false, L"C:\\gone\\bin", " unable to update invalid entry FAIL, error code[5]");
  }
  expectCheck(true, L"C:\\lre\\bin", " update invalid entry toC:\\lre\\bin");

  // Such homes would be looked for from the current drive's root or directory.
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  standin::LayFiles({.home = L"C:"});
  for (const wchar_t* home : {L"", L"lre", L"\\lre"}) {
    PutString(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.6.0_20"), kLumoHome, home);
    expectCheck(true, L"C:\\lre\\bin",
                "  failed to recover webstart key when attempt to query LumoHome value in lre key"
                " FAIL, error code[13]");
  }
}

TEST_F(PluginVersions, InternetExplorerIsUsedUnlessSwitchedOff) {
  EXPECT_EQ(GetUseLumo2IExplorer(L"11.5.0"), 1u);
  PutDword(HKEY_LOCAL_MACHINE, PluginKey(L"11.5.0"), L"UseLumo2IExplorer", 0);
  EXPECT_EQ(GetUseLumo2IExplorer(L"11.5.0"), 0u);
  EXPECT_THAT(
      TakeRegistrationLog(),
      ElementsAre(StartsWith("SOFTWARE\\Velmor\\Lumo Plug-in\\11.5.0\\UseLumo2IExplorer is 0")));
}

TEST(FileVersion, IsWrittenAsARuntimesVersion) {
  standin::PutLibrary(L"C:\\old.dll", {6, 0, 209, 0});
  EXPECT_EQ(FormatFileVersion(L"C:\\old.dll"), L"1.6.0_20");

  standin::PutLibrary(L"C:\\bin\\new.dll");
  standin::StampVersion(L"C:\\bin\\new.dll", {11, 121, 3, 5}, L"11.121.3-b05");
  EXPECT_EQ(FormatFileVersion(L"C:\\bin\\new.dll"), L"11.121.3");
  EXPECT_TRUE(MatchFileFullVersion(L"11.121.3", L"C:\\bin", L"new.dll"));
  std::wstring actual;
  EXPECT_FALSE(MatchFileFullVersion(L"11.121.3-b05", L"C:\\bin", L"new.dll", &actual));
  EXPECT_EQ(actual, L"11.121.3");
  EXPECT_FALSE(MatchFileFullVersion(L"", L"C:\\bin", L"missing.dll"));
}

TEST(FileVersion, ThatCannotBeReadIsAFailure) {
  EnableDeployRegLog();
  standin::PutLibrary(L"C:\\bare.dll");
  standin::PutLibrary(L"C:\\good.dll", {11, 0, 0, 0});
  EXPECT_EQ(GetFileVersion(L"C:\\missing.dll"), nullopt);
  EXPECT_EQ(GetFileVersion(L"C:\\bare.dll"), nullopt);
  EXPECT_THAT(TakeRegistrationLog(),
              ElementsAre("GetFileVersion for [C:\\missing.dll] FAILED (file does not exist)",
                          StartsWith("GetFileVersion for [C:\\bare.dll] FAILED (error code ")));
  {
    SWAP_IMPORT(GetFileVersionInfoW, [](auto...) { return FALSE; });
    EXPECT_EQ(GetFileVersion(L"C:\\good.dll"), nullopt);
  }
  SWAP_IMPORT(VerQueryValueW, [](auto...) { return FALSE; });
  EXPECT_EQ(FormatFileVersion(L"C:\\good.dll"), nullopt);
}

TEST(Clock, CountsMillisecondsFrom1970) {
  SWAP_IMPORT(GetSystemTime, [](SYSTEMTIME* now) { *now = {2001, 9, 0, 9, 1, 46, 40, 7}; });
  EXPECT_EQ(CurrentTimeMillis(), 1'000'000'000'007);
}

}  // namespace
}  // namespace lumo
