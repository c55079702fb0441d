#include "common/dotted_version.h"

#include <gmock/gmock.h>

#include "common/registration_log.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

TEST(DottedVersion, TripleKeepsWhatWasReadBeforeAFault) {
  constexpr uint32_t kUnset = 99;
  const struct {
    const wchar_t* text;
    bool parses;
    VersionTriple triple;
  } kCases[] = {
      {L"1.6.0_21", true, {1, 6, 21}},       {L"10.4", true, {10, 4, kUnset}},
      {L"", true, {0, kUnset, kUnset}},      {L"..", true, {0, 0, 0}},
      {L"4294967297.0.0", true, {1, 0, 0}},  {L"1.2.3.", false, {1, 2, 3}},
      {L"1.6.0-b05", false, {1, 6, kUnset}},
  };
  EnableDeployRegLog();
  for (const auto& [text, parses, expected] : kCases) {
    VersionTriple triple{kUnset, kUnset, kUnset};
    EXPECT_EQ(ParseVersionTriple(text, triple), parses) << text;
    EXPECT_EQ(triple, expected) << text;
  }
  EXPECT_THAT(TakeRegistrationLog(),
              testing::ElementsAre("Invalid version string - more than 3 elements 1.2.3.",
                                   "Invalid version string 1.6.0-b05"));
}

TEST(DottedVersion, ComparesNumbersAndSplitsQuads) {
  EXPECT_TRUE(IsVersionAtLeast(L"10.4", L"10.4.0"));
  EXPECT_TRUE(IsVersionAtLeast(L"1.6.0_10", L"1.6.0_9"));
  EXPECT_FALSE(IsVersionAtLeast(L"9.9.9", L"10.0.0"));

  EXPECT_EQ(ParseVersionQuad(L"1.6.0_21"), (VersionQuad{1, 6, 0, 21}));
  EXPECT_EQ(ParseVersionQuad(L"1.6"), (VersionQuad{1, 6, 0, 0}));
  EXPECT_EQ(ParseVersionQuad(L"1.6.2.5"), (VersionQuad{1, 6, 2, 0}));
  EXPECT_EQ(ParseVersionQuad(L"1.8.0_401-b1234"), (VersionQuad{1, 8, 0, 401}));
  EXPECT_EQ(ParseVersionQuad(L"1.8.0_401-b12345"), std::nullopt);
  EXPECT_EQ(ParseVersionQuad(L"18"), std::nullopt);
}

}  // namespace
}  // namespace lumo
