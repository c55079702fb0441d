#include <gmock/gmock.h>

#include "platform/library.h"
#include "resources/resource_ids.h"

namespace lumo {
namespace {

TEST(Strings, AreEnglishForAUserWhoseLanguageIsMissing) {
  SetThreadLocale(MAKELANGID(LANG_DUTCH, SUBLANG_DUTCH));
  EXPECT_EQ(LoadResourceString(IDS_IE_MENU_TEXT), L"Lumo Console");
  EXPECT_THAT(LoadResourceString(IDS_NOT_AN_INSTALLER),
              testing::StartsWith(L"\"%s\" on %s is not an installer.\n\nPlease"));
}

}  // namespace
}  // namespace lumo
