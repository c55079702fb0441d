#include "platform/text.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/encoding.h"
#include "platform/environment.h"
#include "platform/handles.h"

namespace lumo {
namespace {

using namespace std::string_literals;

TEST(Text, FormatsSplitsAndCompares) {
  const std::wstring longText(5000, L'x');
  EXPECT_EQ(Format(L"%s|%02d|%.0f|%s", L"é", 7, 5.4, longText), L"é|07|5|" + longText);
  EXPECT_THAT(Split(L",a,,b", L','), testing::ElementsAre(L"", L"a", L"", L"b"));
  EXPECT_TRUE(EqualsNoCase(L"{CafeEfac}", L"{CAFEEFAC}"));
  EXPECT_TRUE(std::is_lt(CompareNoCase(L"1.6.0_1", L"1.6.0A")));  // '_' lies between the two cases
  EXPECT_TRUE(std::is_lt(CompareNoCase(L"1.6", L"1.6.0")));
}

TEST(Encoding, ConvertsWholeTextsAndSurvivesBadOnes) {
  const std::string utf8 = "é\0\xF0\x9F\x98\x80"s;
  const std::wstring wide = L"é\0\xD83D\xDE00"s;
  EXPECT_EQ(ToWide(utf8, Encoding::kUtf8), wide);
  EXPECT_EQ(ToNarrow(wide, Encoding::kUtf8), utf8);
  EXPECT_EQ(ToWide({}, Encoding::kUtf8), L"");
  EXPECT_EQ(ToWide("a\xFFz", Encoding::kUtf8), L"a\xFFFDz");
  EXPECT_EQ(WidenBytes("\x80\xE9"), L"\x80\xE9");
}

TEST(CommandLine, AQuotedTextIsReadBackAsOneArgument) {
  EXPECT_EQ(QuoteArgument(L"C:\\Program Files\\a.exe"), L"\"C:\\Program Files\\a.exe\"");
  for (const wchar_t* text : {L"", L"a b", L"\" -x \"", L"dir\\", L"a\\\\\"b", L"\\\\host\\\\"}) {
    int count = 0;
    const std::wstring line = L"program " + QuoteArgument(text) + L" last";
    const LocalMemory<wchar_t**> arguments(CommandLineToArgvW(line.c_str(), &count));
    ASSERT_EQ(count, 3) << line;
    EXPECT_STREQ(arguments.get()[1], text);
  }
}

TEST(Environment, TellsAnEmptyVariableFromAMissingOne) {
  EXPECT_EQ(ReadEnvironment(L"lumo.variable"), std::nullopt);
  for (const std::wstring& value : {L""s, L"1"s, std::wstring(5000, L'x')}) {
    SetEnvironmentVariableW(L"lumo.variable", value.c_str());
    EXPECT_EQ(ReadEnvironment(L"lumo.variable"), value);
  }
}

}  // namespace
}  // namespace lumo
