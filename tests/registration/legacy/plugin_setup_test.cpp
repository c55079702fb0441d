#include "registration/legacy/plugin_setup.h"

#include <gmock/gmock.h>

#include "common/file_checks.h"
#include "common/homes.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "platform/files.h"
#include "registration/legacy/run_program.h"
#include "registration/legacy/setup_paths.h"
#include "tests/registration/legacy/scene.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"
#include "tools/runtime/images.h"
#include "tools/runtime/version_stamp.h"

namespace lumo {
namespace {

using std::nullopt;
using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;
using enum LegacyBrowser;
using enum SetupMode;

constexpr wchar_t kNetscapeKey[] = L"SOFTWARE\\Netscape\\Netscape 6";
constexpr wchar_t kHome[] = L"C:\\lre";
// Its file version is this build's, so that the same DLL is both current and ours to remove.
constexpr NarrowVersion kVersion = {"2", "11", "121", ""};

const std::wstring kPlugins = L"C:\\browser\\plugins\\";

void PutLibrary(const std::wstring& path, standin::FileVersion version) {
  PutFile(path, standin::LibraryImage());
  standin::StampVersion(path, version);
}

std::optional<std::wstring> RecordedVersion() {
  return RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey).ReadString(kBrowserLumoVersion);
}

// A runtime, and all three browsers in one folder that has someone else's plug-in.
class LegacyPlugin : public testing::Test {
 protected:
  LegacyPlugin() {
    for (const wchar_t* name : {L"npleg610.dll", L"nplumo11.dll", L"nplpi160.dll", L"nplp2.dll"}) {
      PutLibrary(Concat(kHome, L"\\bin\\", name), {11, 121, 0, 0});
    }
    PutFile(Concat(kHome, L"\\lib\\deploy\\ffcon.zip"),
            ReadFileBytes(BuiltFile(L"console_stored.zip")).value());
    RegKey::Create(HKEY_LOCAL_MACHINE, kRuntimesKey);

    PutBrowser(kNetscapeKey, L"0.9", L"C:\\browser");
    PutBrowser(MozillaBrowserKey(MozillaBrowser::kSuite), L"1.1", L"C:\\browser");
    PutBrowser(kFirefoxKey, L"1.0", L"C:\\browser");
    PutFile(kPlugins + L"npother.dll");
  }

  static bool HasExtension() {
    return PathExists(Concat(L"C:\\browser\\extensions\\", kExtensionId));
  }
};

TEST_F(LegacyPlugin, ComesAndGoesInEachBrowser) {
  for (const LegacyBrowser browser : {kNetscape6, kMozillaSuite, kFirefox}) {
    for (const SetupMode mode : {kLenient, kStrict}) {
      SCOPED_TRACE(Format(L"browser %d, mode %d", int(browser), int(mode)));
      const bool firefox = browser == kFirefox;
      const NarrowVersion version = firefox ? NarrowVersion{"11", "121", "0", ""} : kVersion;
      const Names installed = mode == kStrict ? Names{L"npleg610.dll", L"npother.dll"}
                                              : Names{L"npleg610.dll", L"nplpi160.dll",
                                                      L"nplumo11.dll", L"npother.dll"};
      PutLibrary(kPlugins + L"npleg610.dll", {10, 45, 2, 1});
      PutFile(kPlugins + L"nplpi142.dll");
      EXPECT_FALSE(IsLegacyPluginCurrent(version, browser));

      EXPECT_TRUE(InstallLegacyPlugin(kHome, version, browser, mode));
      EXPECT_EQ(ListTree(kPlugins), installed);
      EXPECT_TRUE(IsLegacyPluginCurrent(version, browser));
      EXPECT_EQ(RecordedVersion().value_or(L"none"), firefox ? L"11.121.0" : L"none");
      EXPECT_EQ(HasExtension(), firefox && mode == kStrict);

      EXPECT_TRUE(UninstallLegacyPlugin(version, browser, mode));
      EXPECT_THAT(ListTree(kPlugins), ElementsAre(L"npother.dll"));
      EXPECT_FALSE(IsLegacyPluginCurrent(version, browser));
      EXPECT_FALSE(HasExtension());
    }
  }
  EXPECT_THAT(TakeRestartMoves(), IsEmpty());
}

TEST_F(LegacyPlugin, UninstallLeavesWhatIsAnotherVersions) {
  ASSERT_TRUE(InstallLegacyPlugin(kHome, {"1", "6", "0", "21"}, kFirefox, kLenient));
  PutLibrary(kPlugins + L"npleg-older.dll", {10, 45, 2, 1});
  PutLibrary(kPlugins + L"npleg-sibling.dll", {11, 125, 0, 0});
  PutFile(kPlugins + L"npleg-unversioned.dll");

  EXPECT_TRUE(UninstallLegacyPlugin({"1", "6", "0", "22"}, kFirefox, kLenient));
  EXPECT_THAT(ListTree(kPlugins),
              ElementsAre(L"npleg-older.dll", L"npleg-unversioned.dll", L"npother.dll"));
  EXPECT_TRUE(InstallLegacyPlugin(kHome, {"1", "4", "2", ""}, kFirefox, kLenient));
  EXPECT_EQ(RecordedVersion(), L"1.6.0_21");
  EXPECT_FALSE(IsLegacyPluginCurrent({"1", "6", "0", "21"}, kFirefox));
}

TEST_F(LegacyPlugin, StrictModeRefusesAFileInUse) {
  ASSERT_TRUE(InstallLegacyPlugin(kHome, kVersion, kNetscape6, kLenient));
  const Names installed = ListTree(kPlugins);
  const UniqueHandle holder = HoldOpen(kPlugins + L"nplpi160.dll");
  for (const LegacyBrowser browser : {kNetscape6, kMozillaSuite, kFirefox}) {
    EXPECT_FALSE(UninstallLegacyPlugin(kVersion, browser, kStrict));
    EXPECT_EQ(ListTree(kPlugins), installed);
    EXPECT_THAT(TakeRestartMoves(), IsEmpty());
    EXPECT_FALSE(InstallLegacyPlugin(kHome, kVersion, browser, kStrict));
  }
  // Only Firefox, the last, had cleared its folder by then.
  EXPECT_THAT(ListTree(kPlugins), ElementsAre(L"nplpi160.dll", L"npother.dll"));
  EXPECT_THAT(TakeRestartMoves(), ElementsAre(kPlugins + L"nplpi160.dll>"));
}

TEST_F(LegacyPlugin, LenientModeLeavesAFileInUseForTheRestart) {
  const std::wstring held = kPlugins + L"npleg610.dll";
  PutLibrary(held, {11, 121, 9, 9});
  const UniqueHandle holder = HoldOpen(held);
  for (const LegacyBrowser browser : {kNetscape6, kMozillaSuite, kFirefox}) {
    EXPECT_TRUE(InstallLegacyPlugin(kHome, kVersion, browser, kLenient));
    EXPECT_TRUE(FileExists(kPlugins + L"nplumo11.dll"));
    const Names moves = TakeRestartMoves();
    ASSERT_FALSE(moves.empty());
    EXPECT_THAT(moves.back(), AllOf(StartsWith(kPlugins + L"REN"), EndsWith(L">" + held)));
    EXPECT_TRUE(ReadFileBytes(Concat(UpTo(moves.back(), L">"))) ==
                ReadFileBytes(L"C:\\lre\\bin\\npleg610.dll"));

    EXPECT_TRUE(UninstallLegacyPlugin(kVersion, browser, kLenient));
    EXPECT_FALSE(FileExists(kPlugins + L"nplumo11.dll"));
    EXPECT_THAT(TakeRestartMoves(), ElementsAre(held + L">"));
  }
}

TEST_F(LegacyPlugin, AFileThatCannotWaitForTheRestartIsAFailure) {
  PutLibrary(kPlugins + L"npleg610.dll", {11, 121, 9, 9});
  const UniqueHandle holder = HoldOpen(kPlugins + L"npleg610.dll");
  SWAP_IMPORT(MoveFileExW, [](LPCWSTR, LPCWSTR, DWORD) { return FALSE; });

  EXPECT_FALSE(InstallLegacyPlugin(kHome, kVersion, kMozillaSuite, kLenient));
  EXPECT_THAT(ListTree(kPlugins),
              ElementsAre(L"npleg610.dll", L"nplpi160.dll", L"nplumo11.dll", L"npother.dll"));
  EXPECT_FALSE(UninstallLegacyPlugin(kVersion, kMozillaSuite, kLenient));
  EXPECT_THAT(ListTree(kPlugins), ElementsAre(L"npleg610.dll", L"npother.dll"));

  EXPECT_FALSE(CopyLegacyPluginFiles(kHome, kPlugins, kStrict));
  EXPECT_TRUE(CopyLegacyPluginFiles(kHome, L"C:\\no plugins folder\\", kStrict));
}

// Whoever may write in a browser's folder may make its plugins folder a link to somewhere else.
TEST_F(LegacyPlugin, RefusesAPluginsFolderThatIsALink) {
  PutBrowser(kNetscapeKey, L"0.9", L"C:\\linked");
  PutBrowser(MozillaBrowserKey(MozillaBrowser::kSuite), L"1.1", L"C:\\linked");
  PutBrowser(kFirefoxKey, L"1.0", L"C:\\linked");
  PutLibrary(L"C:\\elsewhere\\npleg610.dll", {11, 121, 0, 0});
  PutFile(L"C:\\elsewhere\\nplumo-precious.dll", "precious");
  const auto kept = ReadFileBytes(L"C:\\elsewhere\\npleg610.dll");
  PutDirectory(L"C:\\linked");
  PutLink(L"C:\\linked", L"plugins", L"../elsewhere");
  EnableDeployRegLog();

  for (const LegacyBrowser browser : {kNetscape6, kMozillaSuite, kFirefox}) {
    for (const SetupMode mode : {kLenient, kStrict}) {
      SCOPED_TRACE(Format(L"browser %d, mode %d", int(browser), int(mode)));
      EXPECT_FALSE(InstallLegacyPlugin(kHome, kVersion, browser, mode));
      EXPECT_FALSE(UninstallLegacyPlugin(kVersion, browser, mode));
      EXPECT_FALSE(CopyLegacyPluginFiles(kHome, L"C:\\linked\\plugins\\", mode));
    }
  }
  EXPECT_THAT(ListTree(L"C:\\elsewhere"), ElementsAre(L"npleg610.dll", L"nplumo-precious.dll"));
  EXPECT_TRUE(ReadFileBytes(L"C:\\elsewhere\\npleg610.dll") == kept);
  EXPECT_THAT(TakeRestartMoves(), IsEmpty());
  const std::vector<std::string> log = TakeRegistrationLog();
  EXPECT_THAT(log, AllOf(Not(IsEmpty()),
                         Each("Not used, since it is a junction or link: C:\\linked\\plugins")));
}

// A name in the plugins folder may be another name of any file on the drive, and a copy over it
// would land there. So a copy, now or for the restart, never goes into a file that is there.
TEST_F(LegacyPlugin, NeverCopiesIntoAFileThatIsThere) {
  const std::wstring secret = L"C:\\secret\\system.dll";
  const auto ours = ReadFileBytes(Concat(kHome, L"\\bin\\npleg610.dll"));
  PutFile(secret, "system");
  for (const SetupMode mode : {kLenient, kStrict}) {
    PutHardLink(kPlugins + L"npleg610.dll", secret);
    EXPECT_TRUE(CopyLegacyPluginFiles(kHome, kPlugins, mode));
    EXPECT_EQ(ReadFileBytes(secret), "system");
    EXPECT_TRUE(ReadFileBytes(kPlugins + L"npleg610.dll") == ours);
    DeleteFileW((kPlugins + L"npleg610.dll").c_str());
  }

  // The temporary file for the restart may have been swapped for such a name since it was made.
  const std::wstring swapped = kPlugins + L"REN1.tmp";
  PutHardLink(swapped, secret);
  {
    SWAP_IMPORT(GetTempFileNameW, [](LPCWSTR, LPCWSTR, UINT, LPWSTR path) -> UINT {
      wcscpy(path, L"C:\\browser\\plugins\\REN1.tmp");
      return 1;
    });
    EXPECT_TRUE(ReplaceFileAtReboot(Concat(kHome, L"\\bin\\npleg610.dll"), kPlugins + L"x.dll"));
  }
  EXPECT_EQ(ReadFileBytes(secret), "system");
  EXPECT_TRUE(ReadFileBytes(swapped) == ours);
  EXPECT_THAT(TakeRestartMoves(), ElementsAre(swapped + L">" + kPlugins + L"x.dll"));
}

TEST_F(LegacyPlugin, NeedsABrowserAHomeAndForFirefoxTheRuntimesKey) {
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  PutFile(L"C:\\bin\\npleg-planted.dll");
  PutFile(kPlugins + L"npleg-old.dll");
  EXPECT_FALSE(InstallLegacyPlugin(L"", kVersion, kNetscape6, kLenient));
  EXPECT_FALSE(CopyLegacyPluginFiles(L"", kPlugins, kLenient));
  EXPECT_FALSE(InstallLegacyPlugin(kHome, kVersion, LegacyBrowser{3}, kLenient));
  EXPECT_FALSE(UninstallLegacyPlugin(kVersion, LegacyBrowser{3}, kLenient));
  EXPECT_THAT(ListTree(kPlugins), ElementsAre(L"npleg-old.dll", L"npother.dll"));

  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kRuntimesKey);
  EXPECT_FALSE(InstallLegacyPlugin(kHome, kVersion, kFirefox, kLenient));
  EXPECT_FALSE(FileExists(kPlugins + L"npleg610.dll"));
  EXPECT_FALSE(UninstallLegacyPlugin(kVersion, kFirefox, kLenient));
}

TEST(LegacyBrowsers, AreFoundByTheirKeys) {
  const std::wstring suite = MozillaBrowserKey(MozillaBrowser::kSuite);
  const struct {
    LegacyBrowser browser;
    std::wstring key, version, folder;
    std::optional<std::wstring> plugins;
  } cases[] = {
      {kFirefox, L"SOFTWARE\\Mozilla\\Minefield", L"4.0b1", L"C:\\mine", L"C:\\mine\\plugins\\"},
      {kFirefox, kFirefoxKey, L"0.9", L"C:\\fox", nullopt},
      {kFirefox, kFirefoxKey, L"1.0", L"C:\\fox\\", L"C:\\fox\\plugins\\"},
      {kMozillaSuite, suite, L"1.0", L"C:\\suite", nullopt},
      {kMozillaSuite, suite, L"1.7 (en)", L"C:\\suite", L"C:\\suite\\plugins\\"},
      {kNetscape6, kNetscapeKey, L"6.2", L"", nullopt},
      {kNetscape6, kNetscapeKey, L"6.2", L"netscape", nullopt},
      {kNetscape6, kNetscapeKey, L"6.2", std::wstring(2040, L'x'), nullopt},
  };
  for (const auto& [browser, key, version, folder, plugins] : cases) {
    PutBrowser(key, version, folder);
    EXPECT_EQ(GetPluginsFolder(browser), plugins) << key << " " << version;
  }
}

// What was checked is what is used: while it is held, no one can move the folder away and put
// another in its place.
TEST(LegacyHelpers, AHeldDirectoryStaysWhereItIs) {
  PutFile(L"C:\\dir\\file");
  EXPECT_FALSE(HoldDirectory(L"C:\\dir\\file"));
  EXPECT_FALSE(HoldDirectory(L"C:\\missing"));
  {
    const UniqueHandle held = HoldDirectory(L"C:\\dir");
    ASSERT_TRUE(held);
    EXPECT_FALSE(MoveFileW(L"C:\\dir", L"C:\\moved"));
    EXPECT_FALSE(RemoveDirectoryW(L"C:\\dir"));
    PutFile(L"C:\\dir\\more");
  }
  EXPECT_TRUE(MoveFileW(L"C:\\dir", L"C:\\moved"));
}

TEST(LegacyHelpers, ProbePathsAndRunPrograms) {
  PutFile(L"C:\\dir\\file");
  EXPECT_TRUE(IsDirectoryPath(L"C:\\dir"));
  EXPECT_FALSE(IsDirectoryPath(L"C:\\dir\\file"));
  EXPECT_FALSE(IsDirectoryPath(L"C:\\dir\\missing"));
  EXPECT_TRUE(FileExistsInDir(L"C:\\dir\\", L"f*"));
  EXPECT_FALSE(FileExistsInDir(L"C:\\dir", L"file"));
  EXPECT_EQ(GetParentDirectory(L"C:\\dir\\" + std::wstring(253, L'x')), L"C:\\dir");
  EXPECT_EQ(GetParentDirectory(L"C:\\dir\\" + std::wstring(254, L'x')), nullopt);

  const std::wstring cmd = SystemDirectory().value() + L"\\cmd.exe";
  EXPECT_EQ(RunProgram(cmd, L"cmd /c exit 7", {.wait = true, .detach = true}), 7u);
  EXPECT_EQ(RunProgram(L"C:\\missing.exe", L"", {.wait = true}), DWORD{ERROR_FILE_NOT_FOUND});
  // This one never ends.
  EXPECT_EQ(RunProgram(SystemDirectory().value() + L"\\notepad.exe", L"", {}), STILL_ACTIVE);
}

}  // namespace
}  // namespace lumo
