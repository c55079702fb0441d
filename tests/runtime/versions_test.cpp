#include <gtest/gtest.h>

#include "runtime/version_number.h"
#include "runtime/version_pattern.h"

namespace lumo {
namespace {

TEST(VersionNumber, IsThreeNumbersAndPerhapsAnUpdate) {
  const std::pair<const wchar_t*, VersionNumber> accepted[] = {
      {L"1.6.0", {1, 6, 0, 0}},
      {L"1.6.0_10", {1, 6, 0, 10}},
      {L"01.06.00_0000005", {1, 6, 0, 5}},
      {L"1.6._5", {1, 6, 5, 0}},
      {L"65535.0.1_65535", {65535, 0, 1, 65535}},
  };
  for (const auto& [text, number] : accepted) EXPECT_EQ(ParseVersion(text), number) << text;

  for (const wchar_t* text :
       {L"", L"1.6", L"1.6.0.1", L"1_6.0.0", L"1.6_0.0", L"1.6.0_", L"1.6.0_1_2", L"1.6a.0",
        L".1.6", L"1..6", L"1.6.0_b1", L"1.6.-1", L" 1.6.0", L"1.65536.0", L"1.6.0_4294967297"}) {
    EXPECT_EQ(ParseVersion(text), std::nullopt) << text;
  }
}

TEST(VersionNumber, ComparesByTheFirstFieldThatDiffers) {
  const std::tuple<VersionNumber, VersionNumber, int> cases[] = {
      {{10, 0, 0, 0}, {2, 9, 9, 9}, 4},    {{1, 7, 0, 0}, {1, 6, 0, 99}, 3},
      {{1, 6, 40000, 0}, {1, 6, 0, 5}, 2}, {{1, 6, 0, 10}, {1, 6, 0, 9}, 1},
      {{1, 6, 0, 10}, {1, 6, 0, 10}, 0},
  };
  for (const auto& [a, b, order] : cases) {
    EXPECT_EQ(CompareVersion(a, b), order);
    EXPECT_EQ(CompareVersion(b, a), -order);
  }
  EXPECT_TRUE(VersionsEqual(L"1.6.0", L"1.06.0_00"));
  EXPECT_FALSE(VersionsEqual(L"1.6.0", L"1.6.0_1"));
  EXPECT_FALSE(VersionsEqual(L"1.6", L"1.6"));
}

TEST(VersionPattern, MatchesInTextOrder) {
  const std::wstring longest(2047, L'1');
  const std::tuple<std::wstring, std::wstring, bool> cases[] = {
      {L"1.6.0", L"", true},
      {L"", L"", false},
      {L"1.7.0", L"1.6.0_10+", true},
      {L"10.0.0", L"1.6+", true},
      {L"1.6.0_10", L"1.6.0_9+", false},
      {L"1.6", L"1.6.0+", false},
      {L"1.6.0_10", L"1.6*", true},
      {L"1.7.0", L"1.6*", false},
      {L"1.6.0_10", L"1.6.0_10", true},
      {L"1.7.0", L"1.6.0_10", true},
      {L"10.0.0", L"1.6.0_10", true},
      {L"1.5.0", L"1.6.0_10", false},
      {L"2.0.0", L"1.6.0_10", false},
      {longest, longest, true},
      {longest, longest + L"+", false},
  };
  for (const auto& [version, pattern, matches] : cases) {
    EXPECT_EQ(VersionMatchesPattern(version, pattern), matches) << version << " " << pattern;
  }
  for (const wchar_t* same : {L"1.6", L"1.6.0", L"1.6.0.0"}) {
    EXPECT_TRUE(CompareVersionStrings(same, L"1.6", VersionMatch::kExact)) << same;
  }
  EXPECT_FALSE(CompareVersionStrings(L"1.6.1", L"1.6", VersionMatch::kExact));
}

}  // namespace
}  // namespace lumo
