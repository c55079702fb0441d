#include "installer/install_settings.h"

#include <gtest/gtest.h>

#include "common/file_checks.h"
#include "common/registry_names.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

TEST(InstallSettings, TheRequestedListGoesOnlyIntoAHomeThatIsAFullPath) {
  PutString(HKEY_LOCAL_MACHINE, kRuntimesKey, kCurrentVersion, L"1.8.0");
  PutDirectory(L"C:\\lre\\lib\\bundles");
  PutString(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.8.0"), kLumoHome, L"C:\\lre");
  SetRequestedBundles(L"a");
  EXPECT_TRUE(FileExists(L"C:\\lre\\lib\\bundles\\requested.list"));

  // Such a home would be looked for from the current drive's root or directory.
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  PutDirectory(L"C:\\lib\\bundles");
  for (const wchar_t* home : {L"", L"lre\\.."}) {
    PutString(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.8.0"), kLumoHome, home);
    WriteRequestedList();
    EXPECT_FALSE(FileExists(L"C:\\lib\\bundles\\requested.list")) << home;
  }
}

// A "0" written as text once switched the baselines off.
TEST(InstallSettings, OnlyADwordSwitchesTheBaselinesOff) {
  EXPECT_FALSE(GetNoDownloadWarning());
  const std::pair<RegValue, bool> settings[] = {
      {{REG_DWORD, {1, 0, 0, 0}}, true},   {{REG_DWORD, {0, 0, 0, 0}}, false},
      {TextValue(REG_SZ, L"0"), false},    {TextValue(REG_SZ, L"1"), false},
      {{REG_BINARY, {1, 0, 0, 0}}, false},
  };
  for (const auto& [value, switchedOff] : settings) {
    PutValue(HKEY_LOCAL_MACHINE, kToolkitKey, L"NoDownloadWarning", value);
    EXPECT_EQ(GetNoDownloadWarning(), switchedOff) << value.type;
  }
}

}  // namespace
}  // namespace lumo
