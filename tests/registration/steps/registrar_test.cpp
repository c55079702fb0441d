#include "registration/registrar.h"

#include <gtest/gtest.h>

#include "common/registration_log.h"
#include "tests/registration/steps/scene.h"

namespace lumo {
namespace {

LSTATUS Apply(const std::wstring& body, const std::vector<Replacement>& replacements = {}) {
  return ApplyRegistryScript(L"HKLM { NoRemove SOFTWARE { " + body + L" } }", replacements);
}

TEST(Registrar, WritesReplacesAndDeletes) {
  for (const std::wstring key : {L"Kept", L"Fresh", L"Old"}) {
    PutString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\" + key + L"\\Child", L"", L"before");
  }
  ASSERT_EQ(Apply(L"Kept = s 'it''s 100%%' { val 'A number' = d '4294967295' 'val' } "
                  L"ForceRemove Fresh Delete Old NoRemove Missing { Delete Child }"),
            ERROR_SUCCESS);

  EXPECT_EQ(TextAt(L"SOFTWARE\\Kept"), L"it's 100%");
  EXPECT_EQ(RegKey::Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Kept").ReadDword(L"A number").value_or(0),
            0xFFFFFFFF);
  for (const std::wstring key : {L"Kept\\Child", L"Kept\\val", L"Fresh"}) {
    EXPECT_TRUE(HasKey(L"SOFTWARE\\" + key)) << key;
  }
  for (const std::wstring key : {L"Fresh\\Child", L"Old", L"Missing"}) {
    EXPECT_FALSE(HasKey(L"SOFTWARE\\" + key)) << key;
  }
}

TEST(Registrar, AReplacementIsOnlyEverData) {
  for (const std::wstring text : {L"C:\\O'Neil\\100% {x}", L"' } Delete Microsoft", L"%X%"}) {
    ASSERT_EQ(Apply(L"Ours = s '%X%'", {{L"X", text}}), ERROR_SUCCESS);
    EXPECT_EQ(TextAt(L"SOFTWARE\\Ours"), text);
  }
  ASSERT_EQ(Apply(L"Ours { %X% Other }", {{L"X", L"Delete"}}), ERROR_SUCCESS);
  EXPECT_TRUE(HasKey(L"SOFTWARE\\Ours\\Delete"));
}

TEST(Registrar, AnEmptyNameNeverMeansTheParent) {
  PutString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ours\\1.0", L"", L"kept");
  ASSERT_EQ(
      Apply(L"Ours { Delete '%V%' ForceRemove '%V%' = s 'x' { Below } After }", {{L"V", L""}}),
      ERROR_SUCCESS);
  EXPECT_EQ(TextAt(L"SOFTWARE\\Ours"), kAbsent);
  EXPECT_EQ(RegKey::Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ours").Subkeys().names,
            (std::vector<std::wstring>{L"1.0", L"After"}));
}

TEST(Registrar, ABadScriptWritesNothing) {
  for (const std::wstring fault :
       {L"A = s '%MISSING%'", L"A = s '100%'", L"A = s 'open", L"A {", L"A }", L"A = x '1'",
        L"val A", L"A = d ''", L"A = d '1x'", L"A = d '4294967296'", L"Delete", L"'%SLASH%'",
        L"} } HKXX { A {"}) {
    EXPECT_EQ(Apply(L"First " + fault, {{L"SLASH", L"\\"}}), ERROR_INVALID_DATA) << fault;
  }
  EXPECT_FALSE(HasKey(L"SOFTWARE\\First"));
}

TEST(Registrar, LogsAFailureEvenWhenItIsIgnored) {
  EnableDeployRegLog();
  EXPECT_FALSE(UpdateRegistryFromResource(999));
  EXPECT_TRUE(Logged("UpdateRegistryFromResource for 999 FAILED, error code 1814"));
  EXPECT_TRUE(UpdateRegistryFromResource(161, {}, OnFailure::kIgnore));
  EXPECT_TRUE(Logged("UpdateRegistryFromResource for 161 FAILED and IGNORED, error code 13"));
}

}  // namespace
}  // namespace lumo
