#include "registration/legacy/version_texts.h"

#include <gmock/gmock.h>

#include "common/registry_names.h"
#include "registration/legacy/version_keys.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

using std::nullopt;

TEST(LegacyVersion, TakesSixForms) {
  const struct {
    NarrowVersion version;
    std::wstring forms;
    std::wstring classDigits;
  } cases[] = {
      {{"1", "8", "0", ""}, L"1.8.0 180 1.8 1.8.0.0 8.0.0.0", L"0018-0000-0000"},
      {{"1", "8", "0", "0"}, L"1.8.0 180 1.8 1.8.0.0 8.0.0.0", L"0018-0000-0000"},
      {{"1", "8", "0", "00"}, L"1.8.0 180 1.8 1.8.0.0 8.0.0.0", L"0018-0000-0000"},
      {{"1", "6", "0", "21a"}, L"1.6.0_21a 160_21a 1.6 1.6.0.21 6.0.211.0", L"0016-0000-0021"},
      {{"1", "4", "2", "08f"}, L"1.4.2_08f 142_08f 1.4.2 1.4.2.8 4.2.86.0", L"0014-0002-0008"},
      {{"1", "4", "2", "08g"}, L"1.4.2_08g 142_08g 1.4.2 1.4.2.8 4.2.80.0", L"0014-0002-0008"},
      {{"1", "7", "0", "ea"}, L"1.7.0_ea 170_ea 1.7 1.7.0.0 7.0.0.0", L"0017-0000-0000"},
      {{"11", "1", "0", "5"}, L"11.1.0 1110 11.1 11.1.0.0 1.0.0.0", L"00111-0000-0000"},
  };
  for (const auto& [version, forms, classDigits] : cases) {
    const LegacyVersionStrings strings = FormatLegacyVersionStrings(Widen(version));
    EXPECT_EQ(Format(L"%s %s %s %s %s", strings.dotted, strings.compact, strings.shortForm,
                     strings.fourPart, strings.fileVersion),
              forms);
    EXPECT_EQ(strings.classId, L"{CAFEEFAC-" + classDigits + L"-ABCDEFFEDCBB}");
  }
}

TEST(LegacyVersion, ChoosesTheControlPanelByTextOrder) {
  const std::pair<NarrowVersion, std::wstring> cases[] = {
      {{"10", "0", "0", ""}, L"dplcore.dll"},   {{"1", "7", "0", ""}, L"dplcore.dll"},
      {{"1", "6", "0", ""}, L"regkit.dll"},     {{"1", "4", "2", ""}, L"regkit.dll"},
      {{"1", "4", "1", ""}, L"ctlpane.dll"},    {{"1", "3", "2", ""}, L"ctlpane.dll"},
      {{"1", "3", "1", "01a"}, L"ctlpane.dll"}, {{"1", "3", "1", "01"}, L"none"},
      {{"1", "3", "0", "02"}, L"none"},         {{"1", "10", "0", ""}, L"none"},
  };
  for (const auto& [version, dll] : cases) {
    EXPECT_EQ(ChooseControlPanelDll(Widen(version)).value_or(L"none"), dll)
        << version.minor << "." << version.micro;
  }
}

TEST(LegacyVersion, KeysAreFoundAndRead) {
  EXPECT_EQ(FindHighestRuntimeKey(LreKind::kRuntime), nullopt);
  for (const wchar_t* version : {L"1.6.0_21", L"1.6.0_3", L"1.5.0"}) {
    RegKey::Create(HKEY_LOCAL_MACHINE, RuntimeKey(version));
  }
  RegKey::Create(HKEY_LOCAL_MACHINE, kDevelopmentKitsKey);
  EXPECT_EQ(FindHighestRuntimeKey(LreKind::kRuntime), L"1.6.0_3");
  EXPECT_EQ(FindHighestRuntimeKey(LreKind::kDevelopmentKit), L"");

  PutString(HKEY_LOCAL_MACHINE, PluginKey(L"11.121.0"), kLumoHome, L"C:\\lre");
  EXPECT_EQ(GetOwnPluginHome(), L"C:\\lre");
  PutString(HKEY_LOCAL_MACHINE, PluginKey(L"11.121.0"), kLumoHome, std::wstring(MAX_PATH, L'x'));
  EXPECT_EQ(GetOwnPluginHome(), nullopt);
  PutString(HKEY_LOCAL_MACHINE, PluginKey(L"11.121.0"), kLumoHome, L"lre");
  EXPECT_EQ(GetOwnPluginHome(), nullopt);

  PutDword(HKEY_LOCAL_MACHINE, PluginKey(L"1.6.0_21"), L"UseLumo2IExplorer", 1);
  PutDword(HKEY_LOCAL_MACHINE, PluginKey(L"1.6.0_22"), L"UseLumo2IExplorer", 2);
  EXPECT_TRUE(IsUseLumo2IExplorerSet({"1", "6", "0", "21"}));
  EXPECT_FALSE(IsUseLumo2IExplorerSet({"1", "6", "0", "22"}));
  EXPECT_FALSE(IsUseLumo2IExplorerSet({"1", "6", "0", ""}));
}

}  // namespace
}  // namespace lumo
