#include "registration/legacy/ie_options.h"

#include <gmock/gmock.h>

#include "common/registry_names.h"
#include "registration/legacy/version_keys.h"
#include "registration/registrar.h"
#include "resources/resource_ids.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"
#include "tests/support/pretend.h"

namespace lumo {
namespace {

using enum IEMenuEntry;

constexpr NarrowVersion kVersion = {"1", "6", "0", "21"};
constexpr char kDeployVersion[] = "1.6.0_21";

const std::wstring kHome = L"C:\\O'Neil\\100% {lre}";

RegKey BrowserKey(const std::wstring& name) {
  return RegKey::Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Internet Explorer\\" + name);
}

RegKey OptionsPage() {
  return BrowserKey(L"AdvancedOptions\\LUMO_VELMOR");
}

std::wstring Menu() {
  const RegKey extensions = BrowserKey(L"Extensions");
  std::wstring texts;
  for (const std::wstring& entry : extensions.Subkeys()) {
    texts += extensions.OpenSubkey(entry).ReadString(L"MenuText").value_or(L"?");
  }
  return texts;
}

std::optional<std::wstring> BrowserVersion() {
  return RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey).ReadString(kBrowserLumoVersion);
}

TEST(IEOptions, HaveAPageBeforeVistaWhichThePluginsRemovalTakesAway) {
  const ImportSwap xp = PretendWindowsVersion(5, 2);
  PutFile(kHome + L"\\bin\\regkit.dll");
  ASSERT_TRUE(RegisterIEOptions(kHome + L"\\", kVersion, kDeployVersion, kUnlessStaticVersions));
  EXPECT_EQ(Menu(), L"Lumo Console");
  EXPECT_EQ(OptionsPage().ReadString(L"Text"), L"Lumo (Velmor)");
  EXPECT_EQ(OptionsPage().ReadString(L"Bitmap"), kHome + L"\\bin\\regkit.dll,0");

  // Clear the box as the browser would.
  const RegKey box = OptionsPage().OpenSubkey(L"SELECT");
  EXPECT_EQ(box.ReadString(L"Text"), L"Use Lumo 1.8.0 for applets (requires restart)");
  EXPECT_TRUE(IsUseLumo2IExplorerSet(kVersion));
  PutDword(HKEY_LOCAL_MACHINE, box.ReadString(L"RegPath").value(),
           box.ReadString(L"ValueName").value(), box.ReadDword(L"UncheckedValue").value());
  EXPECT_FALSE(IsUseLumo2IExplorerSet(kVersion));

  EXPECT_TRUE(RegisterDeployVersionScript());
  EXPECT_EQ(BrowserVersion(), L"11.121.0");
  EXPECT_EQ(Menu(), L"");
  EXPECT_TRUE(OptionsPage());

  for (const unsigned removal : {IDR_IE_PLUGIN_SHARED_REMOVE, IDR_IE_PLUGIN_XP_REMOVE}) {
    EXPECT_TRUE(UpdateRegistryFromResource(removal, {{L"DEPLOY_VERSION", L"1.6.0_21"}}));
  }
  EXPECT_FALSE(OptionsPage());
  EXPECT_FALSE(RegKey::Open(HKEY_LOCAL_MACHINE, PluginKey(L"1.6.0_21")));
}

TEST(IEOptions, HaveAMenuEntryUnlessTheStaticVersionLibraryIsThere) {
  PutFile(kHome + L"\\bin\\regkit.dll");
  PutFile(kHome + L"\\bin\\lp2svsel.dll");
  RegKey::Create(HKEY_LOCAL_MACHINE,
                 L"SOFTWARE\\Microsoft\\Internet Explorer\\AdvancedOptions\\LUMO_VELMOR");

  EXPECT_TRUE(RegisterIEOptions(kHome, kVersion, kDeployVersion, kAlways));
  EXPECT_TRUE(IsUseLumo2IExplorerSet(kVersion));
  EXPECT_FALSE(OptionsPage());
  EXPECT_EQ(Menu(), L"Lumo Console");

  EXPECT_TRUE(RegisterIEOptions(kHome, kVersion, kDeployVersion, kUnlessStaticVersions));
  EXPECT_EQ(Menu(), L"");

  EXPECT_TRUE(RegisterDeployVersionScript());
  EXPECT_EQ(BrowserVersion(), L"11.121.0");
}

TEST(IEOptions, FailWithoutTheControlPanelOrTheirScript) {
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  PutFile(L"C:\\bin\\regkit.dll");
  PutFile(kHome + L"\\bin\\dplcore.dll");
  EXPECT_FALSE(RegisterIEOptions(L"", kVersion, kDeployVersion, kAlways));
  EXPECT_FALSE(RegisterIEOptions(kHome, kVersion, kDeployVersion, kAlways));
  EXPECT_FALSE(RegisterIEOptions(kHome, {"1", "3", "0", ""}, kDeployVersion, kAlways));
  // No key can have this name, so the script fails.
  EXPECT_FALSE(RegisterIEOptions(kHome, {"1", "8", "0", ""}, "a\\b", kAlways));
  EXPECT_FALSE(RegKey::Open(HKEY_LOCAL_MACHINE, kPluginsKey));
  EXPECT_EQ(Menu(), L"");

  ASSERT_TRUE(RegisterIEMenu(Widen(kVersion)));
  SWAP_IMPORT(RegSetValueExW, [](HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) -> LSTATUS {
    return ERROR_ACCESS_DENIED;
  });
  EXPECT_FALSE(RegisterDeployVersionScript());
  EXPECT_EQ(Menu(), L"Lumo Console");
}

}  // namespace
}  // namespace lumo
