#include <shlobj.h>

#include <gmock/gmock.h>

#include "common/file_checks.h"
#include "common/known_folders.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "registration/machine_cleanup.h"
#include "registration/obsolete_entries.h"
#include "registration/old_toolkits.h"
#include "registration/runtime_keys.h"
#include "registration/user_cleanup.h"
#include "runtime/plugin_versions.h"
#include "tests/registration/drivers/queued_commands.h"
#include "tests/support/machine.h"
#include "tests/support/pretend.h"
#include "tools/installer/setup.h"
#include "tools/runtime/version_stamp.h"

namespace lumo {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using Names = std::vector<std::wstring>;

std::vector<std::wstring> MachineSubkeys(const std::wstring& key) {
  return RegKey::Open(HKEY_LOCAL_MACHINE, key).Subkeys().names;
}

TEST(ObsoleteEntries, GoAndTheirNeighboursStay) {
  const std::wstring addOn =
      LR"(Software\Microsoft\Windows\CurrentVersion\Ext\Settings\)"
      L"{DBC80044-A445-435b-BC74-9C25C1C588A9}";
  const struct {
    HKEY root;
    std::wstring key, name;
    bool stays;
  } kValues[] = {
      {HKEY_LOCAL_MACHINE, PluginKey(L"1.8.0"), kLumoHome, false},
      {HKEY_LOCAL_MACHINE, PluginKey(L"10.4.0"), kLumoHome, false},
      {HKEY_LOCAL_MACHINE, PluginKey(L"12.0.0"), kLumoHome, false},
      {HKEY_LOCAL_MACHINE, WebStartKey(L"10.4.0"), kWebStartHome, false},
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmor\\LumoGX", L"Disabled", false},
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmor\\LumoGX", L"Path", true},
      {HKEY_CURRENT_USER, addOn, L"Flags", false},
      {HKEY_CURRENT_USER, addOn, L"Version", false},
      {HKEY_CURRENT_USER, addOn, L"Count", true},
      {HKEY_CURRENT_USER, LR"(Software\Classes\CLSID\{CAFEEFAC-FFFF-FFFF-FFFF-ABCDEFFEDCBA}\A)",
       L"", false},
  };
  standin::Install();
  for (const auto& value : kValues) PutString(value.root, value.key, value.name, L"C:\\gone");
  PutFile(L"C:\\windows\\system32\\npdplkit.dll");
  // A Firefox folder that is not a full path is no folder.
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  PutString(HKEY_LOCAL_MACHINE, Concat(kFirefoxKey, L"\\3.6\\Main"), kInstallDirectory, L"fox");
  PutFile(L"C:\\fox\\plugins\\npdplkit.dll");
  standin::CommandQueue queue;

  CleanupObsoleteEntries(queue.buffer());

  for (const auto& [root, key, name, stays] : kValues) {
    EXPECT_EQ(RegKey::Open(root, key).ReadSz(name).has_value(), stays) << key << ' ' << name;
  }
  EXPECT_THAT(MachineSubkeys(kPluginsKey), ElementsAre(kPluginVersion));
  EXPECT_THAT(MachineSubkeys(kWebStartsKey), ElementsAre(kPluginVersion));
  EXPECT_THAT(Queued(queue), ElementsAre(L"optional DEL C:\\windows\\system32\\npdplkit.dll"));
}

TEST(OldToolkits, GoFromEachFirefoxUnlessNewer) {
  standin::CommandQueue queue;
  EXPECT_TRUE(DeleteFirefoxDTDlls(queue.buffer(), {11, 121, 0}));

  const struct {
    std::wstring release, folder;
    standin::FileVersion toolkit;
  } kFirefoxes[] = {{L"3.6 (en-US)", L"C:\\fox36", {11, 121, 0, 9}},
                    {L"45.0", L"C:\\fox45", {11, 122, 0, 0}}};
  for (const auto& [release, folder, toolkit] : kFirefoxes) {
    PutString(HKEY_LOCAL_MACHINE, Concat(kFirefoxKey, L"\\", release, L"\\Main"), kInstallDirectory,
              folder);
    standin::PutLibrary(folder + L"\\plugins\\npDeployLumo1.dll", toolkit);
  }
  PutFile(L"C:\\fox45\\plugins\\npdplkit.dll");
  EnableDeployRegLog();

  EXPECT_TRUE(DeleteFirefoxDTDlls(queue.buffer(), {11, 121, 0}));
  EXPECT_THAT(Queued(queue), ElementsAre(L"optional DEL C:\\fox36\\plugins\\npDeployLumo1.dll",
                                         L"optional DEL C:\\fox45\\plugins\\npdplkit.dll"));
  EXPECT_THAT(TakeRegistrationLog(),
              Contains("curVersion: 11,121,0,Delete File C:\\fox36\\plugins\\npDeployLumo1.dll "
                       "version 11,121,0"));

  // A release without its folder ends the walk, and keeps what was queued before it.
  PutString(HKEY_LOCAL_MACHINE, Concat(kFirefoxKey, L"\\50.0"), L"", L"");
  standin::CommandQueue partial;
  EXPECT_FALSE(DeleteFirefoxDTDlls(partial.buffer(), {0, 0, 0}));
  EXPECT_THAT(Queued(partial), ElementsAre(L"optional DEL C:\\fox45\\plugins\\npdplkit.dll"));
}

TEST(ObsoleteEntries, AKeyThatCannotBeDeletedEndsThePass) {
  PutString(HKEY_LOCAL_MACHINE, PluginKey(L"10.1.0\\Child"), L"", L"");
  PutString(HKEY_LOCAL_MACHINE, PluginKey(L"10.2.0"), L"", L"");
  EnableDeployRegLog();

  EXPECT_FALSE(CleanupBogusRegKeys());

  EXPECT_THAT(TakeRegistrationLog(), Contains("access denied when deleting key10.1.0"));
  EXPECT_THAT(MachineSubkeys(kPluginsKey), ElementsAre(L"10.1.0", L"10.2.0"));
}

TEST(MachineCleanup, ThePluginKeyPassesToAnotherRuntimeOfTheSameVersion) {
  const standin::Runtime own = standin::Install();
  const Library core = LoadDeployCore(own);
  EnableDeployRegLog();
  EXPECT_TRUE(shouldDeleteDeployKeys({}));
  EXPECT_THAT(TakeRegistrationLog(), Contains("Delete deploy okay, lre bin and deploy bin same"));

  const standin::Runtime other{.version = L"1.8.0_122"};
  WriteRuntimeKeys(other);
  EXPECT_TRUE(shouldDeleteDeployKeys({}));
  standin::PutLibrary(other.Bin() + L"\\lp2iexp.dll", {11, 121, 1, 0});
  EXPECT_TRUE(shouldDeleteDeployKeys({}));
  standin::PutLibrary(other.Bin() + L"\\lp2iexp.dll", {11, 121, 0, 5});
  TakeRegistrationLog();
  EXPECT_TRUE(shouldDeleteDeployKeys({.webDisabled = true}));
  EXPECT_THAT(TakeRegistrationLog(), IsEmpty());
  EXPECT_EQ(getPluginHome(kPluginVersion), own.home);

  EXPECT_FALSE(shouldDeleteDeployKeys({}));
  EXPECT_EQ(getPluginHome(kPluginVersion), other.home);

  // Nor to a runtime whose home is not a full path.
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  standin::PutLibrary(L"C:\\bin\\lp2iexp.dll", {11, 121, 0, 0});
  standin::PutLibrary(L"C:\\lre\\bin\\lp2iexp.dll", {11, 121, 0, 0});
  for (const wchar_t* home : {L"", L"lre"}) {
    WriteRuntimeKeys(standin::Runtime{.home = home});
    EXPECT_TRUE(shouldDeleteDeployKeys({})) << home;
  }
  EXPECT_EQ(getPluginHome(kPluginVersion), other.home);
}

TEST(MachineCleanup, OnlyKeysWithoutSubkeysGo) {
  const RegKey software = RegKey::Open(HKEY_LOCAL_MACHINE, L"SOFTWARE");
  const auto browserDefault = [] {
    return RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey).ReadSz(kBrowserLumoVersion);
  };
  PutString(HKEY_LOCAL_MACHINE, kRuntimesKey, kBrowserLumoVersion, L"10.4.0");
  PutString(HKEY_LOCAL_MACHINE, PluginKey(L"10.4.0"), L"", L"");
  PutString(HKEY_LOCAL_MACHINE, kWebStartsKey, kCurrentVersion, L"10.4.0");
  PutString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmor\\Lumo Web Start Caps", L"", L"");

  DeleteEmptyDeploymentKeysInHLKM();
  EXPECT_THAT(MachineSubkeys(L"SOFTWARE\\Velmor"),
              ElementsAre(L"Lumo Plug-in", L"Lumo Runtime Environment"));
  EXPECT_TRUE(browserDefault());

  software.DeleteSubkey(L"Velmor\\Lumo Plug-in\\10.4.0");
  DeleteEmptyDeploymentKeysInHLKM();
  EXPECT_THAT(MachineSubkeys(L"SOFTWARE\\Velmor"), ElementsAre(L"Lumo Runtime Environment"));
  EXPECT_FALSE(browserDefault());

  software.DeleteSubkey(L"Velmor\\Lumo Runtime Environment");
  DeleteEmptyDeploymentKeysInHLKM();
  EXPECT_FALSE(software.OpenSubkey(L"Velmor"));
}

TEST(UserCleanup, LocalSystemActsForTheDesktopUserAndThenIsItselfAgain) {
  static constexpr wchar_t kDesktopHive[] = L"Desktop User";
  static const auto isImpersonating = [] {
    UniqueHandle token;
    return OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.put()) != FALSE;
  };
  const auto system = PretendLocalSystem();
  SWAP_IMPORT(RegOpenCurrentUser, [](REGSAM access, HKEY* root) {
    EXPECT_TRUE(isImpersonating());
    return RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopHive, 0, access, root);
  });
  const RegKey own = RegKey::Create(HKEY_CURRENT_USER, L"Software");
  const RegKey desktop = RegKey::Create(HKEY_CURRENT_USER, Concat(kDesktopHive, L"\\Software"));
  const RegKey machine = RegKey::Create(HKEY_LOCAL_MACHINE, L"Software");
  for (const RegKey* software : {&own, &desktop, &machine}) {
    for (const wchar_t* key :
         {L"LumoSoft\\A", L"Classes\\LumoPlugin.1\\A", L"Classes\\lumoplugin2"}) {
      ASSERT_TRUE(software->CreateSubkey(key));
    }
  }

  EXPECT_TRUE(CleanupCommonLumoSoftKey(Account::kDesktopUser));
  EXPECT_TRUE(CleanupUserPluginClassKeys());

  EXPECT_FALSE(isImpersonating());
  EXPECT_THAT(desktop.Subkeys().names, ElementsAre(L"Classes"));
  EXPECT_THAT(desktop.OpenSubkey(L"Classes").Subkeys().names, ElementsAre(L"lumoplugin2"));
  EXPECT_FALSE(machine.OpenSubkey(L"Classes\\LumoPlugin.1"));
  EXPECT_TRUE(own.OpenSubkey(L"LumoSoft") && own.OpenSubkey(L"Classes\\LumoPlugin.1"));

  SWAP_IMPORT(ImpersonateLoggedOnUser, [](auto...) { return FALSE; });
  EXPECT_TRUE(CleanupCommonLumoSoftKey(Account::kDesktopUser));
  EXPECT_FALSE(CleanupUserPluginClassKeys());
  EXPECT_TRUE(own.OpenSubkey(L"LumoSoft"));
  EXPECT_TRUE(CleanupCommonLumoSoftKey(Account::kInstaller));
  EXPECT_FALSE(own.OpenSubkey(L"LumoSoft"));
}

TEST(UserCleanup, OnlyEmptyFoldersGo) {
  PutDirectory(GetAppDataPath().value() + L"\\Talvane\\Lumo\\Deployment");
  const std::wstring low = GetLocalAppDataLowPath().value() + L"\\Talvane";
  PutDirectory(low + L"\\Lumo\\Deployment");
  PutFile(low + L"\\other.txt");
  PutFile(L"C:\\used\\Talvane\\Lumo\\Deployment\\cache");
  PutDirectory(L"C:\\unused\\Talvane\\Lumo");

  EXPECT_TRUE(CleanupUserDeploymentFolders());
  RemoveEmptyDeploymentFolders(L"C:\\used");
  RemoveEmptyDeploymentFolders(L"C:\\unused");

  EXPECT_FALSE(PathExists(GetAppDataPath().value() + L"\\Talvane"));
  EXPECT_FALSE(PathExists(low + L"\\Lumo"));
  EXPECT_TRUE(PathExists(low + L"\\other.txt"));
  EXPECT_TRUE(PathExists(L"C:\\used\\Talvane\\Lumo\\Deployment\\cache"));
  EXPECT_TRUE(PathExists(L"C:\\unused\\Talvane\\Lumo"));
}

// The user may write below the folders, and put a link where one of them goes.
TEST(UserCleanup, RemovesNoFolderThroughALink) {
  const struct {
    const wchar_t *base, *linkFolder, *link, *target, *kept;
  } kCases[] = {
      {L"C:\\one", L"C:\\one", L"Talvane", L"../elsewhere1", L"C:\\elsewhere1\\Lumo\\Deployment"},
      {L"C:\\two", L"C:\\two\\Talvane", L"Lumo", L"../../elsewhere2",
       L"C:\\elsewhere2\\Deployment"},
      {L"C:\\three\\base", L"C:\\three", L"base", L"../elsewhere3",
       L"C:\\elsewhere3\\Talvane\\Lumo\\Deployment"},
  };
  for (const auto& [base, linkFolder, link, target, kept] : kCases) {
    PutDirectory(linkFolder);
    PutDirectory(kept);
    PutLink(linkFolder, link, target);

    RemoveEmptyDeploymentFolders(base);
    EXPECT_TRUE(PathExists(kept)) << kept;
  }
}

// LocalLow is open to any process of the user's, so a link may be swapped in there at any moment.
// As the desktop user, a removal can reach only what that user could remove anyway. Wine removes
// as the process, whomever the thread impersonates, so the test looks at whom each removal is for.
TEST(UserCleanup, LocalSystemRemovesFoldersOnlyAsTheDesktopUser) {
  const auto system = PretendLocalSystem();
  static Names calls;
  static bool canImpersonate = true;
  static const auto realRemoval = reinterpret_cast<decltype(&RemoveDirectoryW)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "RemoveDirectoryW")));
  SWAP_IMPORT(ImpersonateLoggedOnUser, [](HANDLE) {
    if (canImpersonate) calls.push_back(L"impersonate");
    return BOOL{canImpersonate};
  });
  SWAP_IMPORT(RevertToSelf, [] {
    calls.push_back(L"revert");
    return TRUE;
  });
  SWAP_IMPORT(RemoveDirectoryW, [](LPCWSTR path) {
    calls.push_back(path);
    return realRemoval(path);
  });
  // The roaming folder that the shell names is that of whom the thread is.
  static const auto realQuery = reinterpret_cast<decltype(&SHGetFolderPathW)>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"shell32"), "SHGetFolderPathW")));
  SWAP_IMPORT(
      SHGetFolderPathW, [](HWND window, int folder, HANDLE token, DWORD flags, LPWSTR path) {
        calls.push_back(Format(L"folder %d for %s", folder, token ? L"a token" : L"the thread"));
        return realQuery(window, folder, token, flags, path);
      });
  const std::wstring roaming = GetAppDataPath().value() + L"\\Talvane";
  const std::wstring low = GetLocalAppDataLowPath().value() + L"\\Talvane";
  calls.clear();
  const auto putFolders = [&] {
    for (const std::wstring& folder : {roaming, low}) PutDirectory(folder + L"\\Lumo\\Deployment");
  };

  putFolders();
  EXPECT_TRUE(CleanupUserDeploymentFolders());
  EXPECT_THAT(calls, ElementsAre(L"impersonate", Format(L"folder %d for the thread", CSIDL_APPDATA),
                                 roaming + L"\\Lumo\\Deployment", roaming + L"\\Lumo", roaming,
                                 low + L"\\Lumo\\Deployment", low + L"\\Lumo", low, L"revert"));
  EXPECT_FALSE(PathExists(roaming) || PathExists(low));

  // Without a desktop user to be, nothing goes.
  putFolders();
  calls.clear();
  {
    SWAP_IMPORT(DuplicateTokenEx, [](auto...) { return FALSE; });
    EXPECT_TRUE(CleanupUserDeploymentFolders());
  }
  canImpersonate = false;
  EXPECT_TRUE(CleanupUserDeploymentFolders());
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_TRUE(PathExists(roaming + L"\\Lumo\\Deployment") &&
              PathExists(low + L"\\Lumo\\Deployment"));
}

TEST(RuntimeKeys, NameHomesAndVersions) {
  EXPECT_EQ(GetCurrentLreHome(), std::nullopt);
  WriteRuntimeKeys(standin::Runtime{.version = L"1.6.0_07", .home = L"C:\\lre\\"});
  EXPECT_EQ(GetCurrentLreHome(), L"C:\\lre");
  EXPECT_EQ(RegKey::Open(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.6.0_07")).ReadSz(kLumoHome).value(),
            L"C:\\lre");
  EXPECT_EQ(GetLreHome(L"1.6.0_07", LreKind::kDevelopmentKit), std::nullopt);

  EXPECT_FALSE(HasRuntimeKeyAtLeast1_6_0_10());
  WriteRuntimeKeys(standin::Runtime{.version = L"1.6.0_10"});
  EXPECT_TRUE(HasRuntimeKeyAtLeast1_6_0_10());

  const uint32_t higher[] = {11, 121, 0}, lower[] = {11, 120, 9};
  EXPECT_TRUE(IsVersionArrayAtLeast(higher, lower) && IsVersionArrayAtLeast(lower, lower));
  EXPECT_FALSE(IsVersionArrayAtLeast(lower, higher));
  EXPECT_TRUE(IsVersionArrayAtLeast({}, {}));
}

}  // namespace
}  // namespace lumo
