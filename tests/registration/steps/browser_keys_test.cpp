#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>

#include "common/plugin_ids.h"
#include "common/registration_log.h"
#include "common/static_version_classes.h"
#include "platform/library.h"
#include "registration/elevation_policy.h"
#include "registration/ie_plugin.h"
#include "registration/mozilla_plugin.h"
#include "registration/mozilla_wipe.h"
#include "registration/runtime_home_keys.h"
#include "registration/toolkit_keys.h"
#include "tests/registration/steps/scene.h"
#include "tests/support/import_swap.h"
#include "tests/support/pretend.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

constexpr wchar_t kPath[] = L"PATH";
constexpr wchar_t kThreadingModel[] = L"ThreadingModel";

std::vector<std::wstring> SubkeysOf(const std::wstring& key) {
  return RegKey::Open(HKEY_LOCAL_MACHINE, key).Subkeys().names;
}

TEST(Wipe, TakesExactlyThePrefixAndReportsWhatStays) {
  EnableDeployRegLog();
  EXPECT_TRUE(wipeRegistry(L"SOFTWARE\\W", L"@a"));
  for (const std::wstring name : {L"@a", L"@a,1\\Below", L"@A,2", L"@b"}) {
    PutString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\W\\" + name, L"", L"");
  }
  EXPECT_TRUE(wipeRegistry(L"SOFTWARE\\W", L"@a"));
  EXPECT_EQ(SubkeysOf(L"SOFTWARE\\W"), (std::vector<std::wstring>{L"@A,2", L"@b"}));

  SWAP_IMPORT(RegDeleteKeyExW,
              [](HKEY, LPCWSTR, REGSAM, DWORD) -> LSTATUS { return ERROR_ACCESS_DENIED; });
  EXPECT_FALSE(wipeRegistry(L"SOFTWARE\\W", L"@"));
  EXPECT_TRUE(Logged("  checking mozilla plugin[@b] MATCH! (error code 5) "));

  SWAP_IMPORT(RegOpenKeyExW, [](auto...) -> LSTATUS { return ERROR_ACCESS_DENIED; });
  EXPECT_FALSE(wipeRegistry(L"SOFTWARE\\W", L"@"));
  EXPECT_TRUE(Logged("  wipeRegistry [SOFTWARE\\W] => Open FAIL, error code[5]"));
}

TEST(MozillaPlugin, GoesToANewerVersionAndBack) {
  const auto older = standin::Install({.version = L"1.7.0_02", .pluginVersion = L"10.2.0"});
  const std::wstring ours = MozillaPluginKey(LumoPluginId(), kPluginVersion);
  EXPECT_TRUE(SetMozillaPluginREGKeys(L"C:\\same\\bin", older.pluginVersion, {}));
  EXPECT_EQ(TextAt(MozillaPluginKey(LumoPluginId(), older.pluginVersion), kPath),
            older.Bin() + L"\\plugin2\\nplp2.dll");

  EXPECT_TRUE(SetMozillaPluginREGKeys(L"C:\\new\\bin", kPluginVersion, {}));
  EXPECT_EQ(SubkeysOf(kMozillaPluginsKey).size(), 1u);
  EXPECT_EQ(TextAt(ours, kPath), L"C:\\new\\bin\\new_plugin\\nplp2.dll");
  EXPECT_TRUE(HasKey(ours + L"\\MimeTypes\\application/x-lumo-applet;version=1.7"));
  EXPECT_FALSE(HasKey(ours + L"\\MimeTypes\\application/x-lumo-applet;version=1.8"));

  EXPECT_TRUE(UnsetMozillaPluginREGKeys(true, older.Bin(), older.pluginVersion, {}));
  EXPECT_EQ(SubkeysOf(kMozillaPluginsKey), std::vector{LumoPluginId()});
}

TEST(IEPlugin, HasAnOptionBeforeVistaAndGoesWithTheWebSwitch) {
  const ImportSwap xp = PretendWindowsVersion(5, 1);
  const std::wstring option =
      L"SOFTWARE\\Microsoft\\Internet Explorer\\AdvancedOptions\\LUMO_VELMOR\\SELECT";
  ASSERT_TRUE(SetIEPluginREGKeys(L"C:\\lre\\bin", kPluginVersion, {}));
  EXPECT_EQ(TextAt(option, L"Text"), L"Use Lumo 1.8.0 for applets (requires restart)");
  EXPECT_EQ(TextAt(PluginKey(kPluginVersion), kLumoHome), L"C:\\lre");

  ASSERT_TRUE(SetIEPluginREGKeys(L"C:\\lre\\bin", kPluginVersion, {.webDisabled = true}));
  EXPECT_FALSE(HasKey(option));
  EXPECT_FALSE(HasKey(PluginKey(kPluginVersion)));
}

struct Entry {
  std::wstring sid;
  ACCESS_MASK access;
  BYTE flags;
  bool operator==(const Entry&) const = default;
};

// The granting entries of the list, in its order.
std::vector<Entry> GrantsIn(const ACL* list) {
  std::vector<Entry> entries;
  for (DWORD index = 0; list && index < list->AceCount; ++index) {
    void* header = nullptr;
    if (!GetAce(const_cast<ACL*>(list), index, &header)) break;
    const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(header);
    if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    LocalMemory<wchar_t*> sid;
    if (!ConvertSidToStringSidW(const_cast<DWORD*>(&ace->SidStart), sid.put())) continue;
    entries.push_back({sid.get(), ace->Mask, ace->Header.AceFlags});
  }
  return entries;
}

// Wine reads a grant to application packages back as one to Everyone, so the test looks at what
// is handed to Windows.
TEST(IEPlugin, FolderPermissionsAddAReadingGrantForApplicationPackages) {
  EXPECT_FALSE(setIEPluginFolderPermissions());
  const standin::Runtime runtime = standin::Install();
  const Library core(LoadLibraryW((runtime.Bin() + L"\\dplcore.dll").c_str()));
  LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  PACL before = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(runtime.home.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, &before, nullptr, descriptor.put()),
            ERROR_SUCCESS);

  static std::wstring folder;
  static std::vector<Entry> handed;
  SWAP_IMPORT(SetNamedSecurityInfoW,
              [](LPWSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID owner,
                 PSID group, PACL list, PACL audit) -> DWORD {
                EXPECT_EQ(type, SE_FILE_OBJECT);
                EXPECT_EQ(what, static_cast<SECURITY_INFORMATION>(DACL_SECURITY_INFORMATION));
                EXPECT_FALSE(owner || group || audit);
                folder = name;
                handed = GrantsIn(list);
                return ERROR_SUCCESS;
              });
  EXPECT_TRUE(setIEPluginFolderPermissions());

  EXPECT_EQ(folder, runtime.home);
  std::vector<Entry> expected = GrantsIn(before);
  expected.push_back({L"S-1-15-2-1", 0x1200A9, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE});
  // Where the new entry goes among the others is Windows' own order.
  EXPECT_TRUE(std::ranges::is_permutation(handed, expected));
}

TEST(RuntimeHomeKeys, ComeAndGo) {
  const std::wstring key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\lumo.exe";
  EXPECT_TRUE(SetOrUnsetLumoHomeREGKeys(true, L"C:\\lre"));
  EXPECT_EQ(TextAt(key), L"C:\\lre\\bin\\lumo.exe");
  EXPECT_TRUE(SetOrUnsetLumoHomeREGKeys(false, L""));
  EXPECT_FALSE(HasKey(key));
}

TEST(ElevationPolicy, GoesOnlyToARuntimeWithBothPrograms) {
  const std::wstring key =
      L"SOFTWARE\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\"
      L"{C8FE2181-CAE7-49EE-9B04-DB7EB4DA544A}";
  const std::wstring bin = standin::Install().Bin();
  UnregisterforElevation(true, bin, {});
  EXPECT_EQ(TextAt(key, L"AppPath"), bin);

  ASSERT_TRUE(DeleteFileW((bin + L"\\lp2launcher.exe").c_str()));
  EXPECT_TRUE(UnregisterforElevation(true, bin, {}));
  EXPECT_FALSE(HasKey(key));
}

TEST(ElevationPolicy, TheFrameLibraryComesFromTheSystemDirectory) {
  static std::wstring asked;
  SWAP_IMPORT(LoadLibraryW, [](LPCWSTR path) -> HMODULE {
    asked = path;
    return nullptr;
  });
  EXPECT_FALSE(IERefreshElevationPolicy());
  EXPECT_TRUE(EqualsNoCase(asked, L"C:\\windows\\system32\\ieframe.dll")) << asked;
}

TEST(Toolkit, FailsWithEitherBrowserButStillRegistersTheOther) {
  const std::wstring bin = standin::Install().Bin();
  const std::wstring firefox = MozillaPluginKey(VIZadizoId(), kPluginVersion);
  const std::wstring ie = Concat(L"SOFTWARE\\Classes\\CLSID\\", kToolkitClsid, L"\\InProcServer32");
  {
    SWAP_IMPORT(RegSetValueExW, RefuseValue<kPath>);
    EXPECT_FALSE(RegisterDT(nullptr, bin, {}));
    EXPECT_EQ(TextAt(ie), bin + L"\\vizadizo\\deployLumo1.dll");
  }
  {
    SWAP_IMPORT(RegSetValueExW, RefuseValue<kThreadingModel>);
    EXPECT_FALSE(RegisterDT(nullptr, bin, {}));
    EXPECT_EQ(TextAt(firefox, kPath), bin + L"\\vizadizo\\npDeployLumo1.dll");
  }
  EXPECT_TRUE(RegisterDT(nullptr, bin, {}));

  EXPECT_FALSE(RegisterDT(nullptr, L"C:\\empty\\bin", {}));
  EXPECT_TRUE(HasKey(firefox) && HasKey(ie));
  EXPECT_TRUE(RegisterDT(nullptr, bin, {.webDisabled = true}));
  EXPECT_FALSE(HasKey(firefox) || HasKey(ie));
}

}  // namespace
}  // namespace lumo
