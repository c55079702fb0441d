#include "installer/body_length.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumo {
namespace {

using enum BodyEnd;

TEST(BodyLength, IsOneNumberInEveryHeaderOrTheChunks) {
  const struct {
    std::vector<std::wstring> contentLengths;
    std::vector<std::wstring> transferEncodings;
    BodyEnd end;
    uint64_t length;
  } kCases[] = {
      {{}, {}, kAtClose, 0},
      {{L"0"}, {}, kAtLength, 0},
      {{std::wstring(3000, L'0') + L"10"}, {}, kAtLength, 10},
      {{L"18446744073709551615"}, {}, kAtLength, UINT64_MAX},
      {{L"10", L"010", L"10"}, {}, kAtLength, 10},
      {{L"18446744073709551616"}, {}, kUnsound, 0},
      {{L"-18446744073709551611"}, {}, kUnsound, 0},
      {{L""}, {}, kUnsound, 0},
      {{L"5, 10"}, {}, kUnsound, 0},
      {{L"5", L"10"}, {}, kUnsound, 0},
      {{L"10", L"x"}, {}, kUnsound, 0},
      {{L"0x5"}, {}, kUnsound, 0},
      {{L"+5"}, {}, kUnsound, 0},
      {{L"\x0665"}, {}, kUnsound, 0},  // a digit, but not an ASCII one
      {{L"3"}, {L"Chunked"}, kAtLastChunk, 0},
      {{L"x"}, {L"chunked"}, kAtLastChunk, 0},
      {{}, {L"gzip, chunked"}, kUnsound, 0},
      {{}, {L"chunked", L"chunked"}, kUnsound, 0},
      {{L"10"}, {L"identity"}, kUnsound, 0},
  };
  for (const auto& [contentLengths, transferEncodings, end, length] : kCases) {
    const std::wstring shown = (contentLengths.empty() ? L"" : contentLengths[0].substr(0, 30)) +
                               L" / " + (transferEncodings.empty() ? L"" : transferEncodings[0]);
    const BodyLength judged = JudgeBodyLength(contentLengths, transferEncodings);
    EXPECT_EQ(std::pair(judged.end, judged.length), std::pair(end, length))
        << testing::PrintToString(shown);
  }
}

}  // namespace
}  // namespace lumo
