#include "tests/support/page_test.h"

#include <gmock/gmock.h>

#include "common/registry_names.h"
#include "tests/support/machine.h"

namespace lumo {

std::wstring PluginPath() {
  return BuiltFile(L"npdeployLumo1.dll");
}

void ExpectResults(Page& page, std::initializer_list<ScriptCase> cases) {
  for (const auto& [script, result] : cases) EXPECT_EQ(page.Run(script).text, result) << script;
}

void PageTest::SetUp() {
  SetEnvironmentVariableW(L"deployment.expiration.check.enabled", L"false");
  ASSERT_EQ(browser_.Load(PluginPath()), "");
}

void PageTest::TearDown() {
  EXPECT_THAT(browser_.host().violations(), testing::IsEmpty());
}

Page PageTest::RefusedPage() {
  PutDword(HKEY_LOCAL_MACHINE, kToolkitKey, L"EnableDomainCheck", 1);
  return Page(browser_, {.prologue = "delete document.URL"});
}

}  // namespace lumo
