#include "common/system_checks.h"

#include <gmock/gmock.h>

#include "common/language_code.h"
#include "common/registry_names.h"
#include "tests/support/machine.h"
#include "tests/support/pretend.h"

namespace lumo {
namespace {

TEST(SystemChecks, DescribeA64BitWindows10Desktop) {
  EXPECT_TRUE(IsWinNT() && IsXPOrLater() && IsVistaOrLater() && IsWin8OrLater());
  EXPECT_FALSE(IsVistaRtmWorkstation());
  EXPECT_TRUE(IsNativeAmd64());
  EXPECT_FALSE(IsWow64());
  EXPECT_FALSE(IsLocalSystem());
  EXPECT_FALSE(IsWorkstationLocked());
  EXPECT_FALSE(IsInputDesktopLocked());
  EXPECT_GT(GetTotalPhys(QueryMemoryStatus()), 0u);
}

TEST(SystemChecks, RememberTheirFirstAnswer) {
  {
    const auto xp = PretendWindowsVersion(5, 1);
    const auto system = PretendLocalSystem();
    EXPECT_TRUE(IsXPOrLater());
    EXPECT_FALSE(IsVistaOrLater());
    EXPECT_TRUE(IsLocalSystem());
  }
  EXPECT_FALSE(IsVistaOrLater());
  EXPECT_TRUE(IsLocalSystem());
}

TEST(SystemChecks, LowIntegrityIsExactlyLow) {
  for (const int level : {SECURITY_MANDATORY_UNTRUSTED_RID, SECURITY_MANDATORY_LOW_RID,
                          SECURITY_MANDATORY_MEDIUM_RID}) {
    const auto integrity = PretendIntegrity(static_cast<DWORD>(level));
    EXPECT_EQ(IsLowIntegrity(), level == SECURITY_MANDATORY_LOW_RID) << level;
  }
}

// Wine doesn't answer this query, so the test does, in the layout of a WTSINFOEXA.
TEST(SystemChecks, ConsoleIsLockedWhenItsSessionFlagsSaySo) {
  static DWORD info[40] = {1};
  SWAP_IMPORT(GetProcAddress, [](HMODULE, const char* name) {
    const std::map<std::string, void*> functions = {
        {"WTSGetActiveConsoleSessionId", reinterpret_cast<void*>(+[] { return 1; })},
        {"WTSFreeMemory", reinterpret_cast<void*>(+[](void*) {})},
        {"WTSQuerySessionInformationA",
         reinterpret_cast<void*>(+[](HANDLE, DWORD, int kind, void** buffer, DWORD* size) -> BOOL {
           *buffer = info;
           *size = sizeof info;
           return kind == 25;
         })},
    };
    return reinterpret_cast<FARPROC>(functions.at(name));
  });
  EXPECT_TRUE(IsWorkstationLocked());
  info[4] = 1;
  EXPECT_FALSE(IsWorkstationLocked());
}

TEST(SystemChecks, NewPluginNeedsTheExactKeyAndTheDwordOne) {
  PutDword(HKEY_LOCAL_MACHINE, PluginKey(L"11.0.0-ea"), kUseNewLumoPlugin, 1);
  PutDword(HKEY_LOCAL_MACHINE, PluginKey(L"11.1.0"), kUseNewLumoPlugin, 2);
  PutValue(HKEY_LOCAL_MACHINE, PluginKey(L"11.2.0"), kUseNewLumoPlugin, TextValue(REG_SZ, L"\1"));

  EXPECT_TRUE(IsNewPluginEnabled(L"11.0.0-ea"));
  for (const wchar_t* version : {L"11.0.0-EA", L"11.1.0", L"11.2.0", L"11.3.0"}) {
    EXPECT_FALSE(IsNewPluginEnabled(version)) << version;
  }
}

TEST(LanguageCode, GoesByThePrimaryLanguageFirst) {
  static LCID locale;
  SWAP_IMPORT(GetThreadLocale, [] { return locale; });
  const std::pair<LCID, const char*> kCases[] = {
      {2057, "en"}, {2052, "zh"},    {1028, "zh_TW"}, {1046, "pt_BR"},
      {2070, "pt"}, {1086, "ms_MY"}, {1146, "en"},
  };
  for (const auto& [id, code] : kCases) {
    locale = id;
    EXPECT_EQ(GetLocaleLanguageCode(), code) << id;
  }
}

}  // namespace
}  // namespace lumo
