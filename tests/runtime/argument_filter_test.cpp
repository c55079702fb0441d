#include "runtime/argument_filter.h"

#include <gmock/gmock.h>

#include "runtime/argument_rules.h"
#include "tests/support/deployment_stores.h"

namespace lumo {
namespace {

using testing::ElementsAre;

TEST(ArgumentFilter, PassesOnlyListedSwitchesAndProperties) {
  for (const wchar_t* secure :
       {L"-client", L"-X", L"-Xmx512m", L"-XX:MaxMetaspaceSize=1g", L"-Dhttp.agent=x",
        L"-DHTTP.AGENT=x", L"-Dhttp.agent", L"-Dhttp.agent=\"my agent\"", L"-Dhttp.agent=\"\"",
        L"-D==http.agent=a=b", L"-Dlumows.anything=1", L"-Djnlp.x=y", L"-Dlumopi.x="}) {
    EXPECT_TRUE(IsSecureVmArgument(secure)) << secure;
  }
  for (const wchar_t* insecure :
       {L"", L"-Client", L"-client2", L"-Xmx512m%", L"-Xbootclasspath:x", L"-dhttp.agent=x",
        L"-Dhttp.agents=x", L"-DLUMOWS.x=1", L"-Djnlp.%=1", L"-Dhttp.agent=\"", L"-D===",
        L"-Dhttp.agent=\"a\"b\"", L"-Dhttp.agent=\"a\\\"", L"-Dhttp.agent=a\tb"}) {
    EXPECT_FALSE(IsSecureVmArgument(insecure)) << insecure;
  }

  std::wstring longest = L"-Djnlp.x=";
  longest.resize(4096, L'y');
  EXPECT_TRUE(IsSecureVmArgument(longest));
  EXPECT_FALSE(IsSecureVmArgument(longest + L'y'));
}

TEST(ArgumentFilter, ReadsFurtherNamesOnceWhenTheyAreFirstNeeded) {
  EXPECT_TRUE(IsSecureProperty(L"http.agent", L"x"));
  EXPECT_FALSE(IsSecureProperty(L"x.one", L"%"));

  PutUserProperty(L"deployment.lumows.secure.properties", L"x.one, a");
  EXPECT_TRUE(IsSecureVmArgument(L"-Dx.one=1"));
  PutUserProperty(L"deployment.lumows.secure.properties", L"x.two");
  EXPECT_FALSE(IsSecureVmArgument(L"-Dx.two=1"));

  EXPECT_TRUE(IsSecureVmArgument(L"-Da=b"));
  EXPECT_FALSE(IsSecureVmArgument(L"-Da="));
  EXPECT_FALSE(IsSecureProperty(L"X.ONE", L"1"));
  EXPECT_FALSE(IsSecureProperty(L"x.one", L"%"));
  EXPECT_FALSE(IsBuiltInSecureProperty(L"x.one", L"1"));
}

TEST(ArgumentFilter, TakesTextsApart) {
  EXPECT_THAT(SplitPropertyNames(L" a ,  b,,c, "), ElementsAre(L" a ", L"b", L"", L"c"));
  EXPECT_THAT(SplitPropertyNames(L""), ElementsAre());

  for (const wchar_t* text : {L"128", L"128m", L"7"}) EXPECT_TRUE(IsNumericValue(text)) << text;
  for (const wchar_t* text : {L"m128", L"x", L"", L"1%"})
    EXPECT_FALSE(IsNumericValue(text)) << text;

  EXPECT_EQ(FindCharIndex(L"a=b=c", L'='), 1);
  EXPECT_EQ(FindCharIndex(L"abc", L'='), -1);
}

}  // namespace
}  // namespace lumo
