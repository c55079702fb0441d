#include "runtime/settings.h"

#include <gmock/gmock.h>

#include "tests/support/import_swap.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

TEST(Settings, ClearingTheUpdatePolicyFailsOnlyWhenItStays) {
  constexpr wchar_t kPolicyKey[] = L"SOFTWARE\\Velmor\\Lumo Update\\Policy";
  EXPECT_TRUE(ClearAutoUpdateCheckPolicy());
  EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, kPolicyKey));

  SWAP_IMPORT(RegDeleteValueW, [](auto...) -> LSTATUS { return ERROR_ACCESS_DENIED; });
  RegKey::Create(HKEY_CURRENT_USER, kPolicyKey);
  EXPECT_TRUE(ClearAutoUpdateCheckPolicy());
  PutDword(HKEY_CURRENT_USER, kPolicyKey, L"EnableAutoUpdateCheck", 0);
  EXPECT_FALSE(ClearAutoUpdateCheckPolicy());
}

TEST(Settings, CountADwordOnlyAsADwordAndAPathWhateverItsType) {
  constexpr wchar_t kKey[] = L"SOFTWARE\\Sample";
  EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kKey, L"Number"), -1);
  const std::pair<RegValue, int32_t> numbers[] = {
      {{REG_DWORD, {1, 0, 0, 0}}, 1}, {{REG_DWORD, {0, 0, 0, 0}}, 0},
      {{REG_DWORD, {1, 0}}, -1},      {{REG_BINARY, {1, 0, 0, 0}}, -1},
      {TextValue(REG_SZ, L"1"), -1},  {TextValue(REG_SZ, L"0"), -1},
  };
  for (const auto& [value, number] : numbers) {
    PutValue(HKEY_LOCAL_MACHINE, kKey, L"Number", value);
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kKey, L"Number"), number);
  }

  const std::wstring longest(129, L'p');
  PutValue(HKEY_LOCAL_MACHINE, kKey, L"Path", TextValue(REG_BINARY, longest));
  EXPECT_EQ(ReadRegistryPathValue(kKey), longest);
  PutString(HKEY_LOCAL_MACHINE, kKey, L"Path", longest + L'p');
  EXPECT_EQ(ReadRegistryPathValue(kKey), std::nullopt);
}

}  // namespace
}  // namespace lumo
