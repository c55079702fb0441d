#include "installer/redirect_target.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(RedirectTarget, TheLocationIsPrintableAndSentAsItsBytes) {
  const std::pair<std::string, std::optional<std::wstring>> kCases[] = {
      {"/setup.exe?x=1", L"/setup.exe?x=1"},
      {"  /a b  ", L"/a%20b"},
      {"/caf\xc3\xa9?\xe9\x80", L"/caf%C3%A9?%E9%80"},
      {"/100%25", L"/100%25"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\t", std::nullopt},
      {"/a\rX-Injected: 1", std::nullopt},
      {"/a\n", std::nullopt},
      {std::string("/a\0b", 4), std::nullopt},
      {"/a\x1f", std::nullopt},
      {"/a\x7f", std::nullopt},
  };
  for (const auto& [location, followed] : kCases) {
    EXPECT_EQ(LocationToFollow(location), followed) << testing::PrintToString(location);
  }
}

TEST(RedirectTarget, IsAWebAddressWithAHostAndAPort) {
  const std::pair<std::wstring, std::optional<RedirectTarget>> kCases[] = {
      {L"http://dl.example/a?b#c", RedirectTarget{L"http://dl.example/a?b", L"dl.example", 80}},
      {L"HTTPS://dl.example", RedirectTarget{L"HTTPS://dl.example", L"dl.example", 443}},
      {L"https://u:p@dl.example:1/",
       RedirectTarget{L"https://u:p@dl.example:1/", L"dl.example", 1}},
      {L"http://dl.example:65535?x",
       RedirectTarget{L"http://dl.example:65535?x", L"dl.example", 65535}},
      {L"http://[::1]:8080/", RedirectTarget{L"http://[::1]:8080/", L"[::1]", 8080}},
      {L"http://dl.example:00443/",
       RedirectTarget{L"http://dl.example:00443/", L"dl.example", 443}},
      {L"http://dl.example:65536/", std::nullopt},
      {L"http://dl.example:131152/", std::nullopt},
      {L"http://dl.example:0/", std::nullopt},
      {L"http://dl.example:/", std::nullopt},
      {L"http://dl.example:-1/", std::nullopt},
      {L"http://dl.example:80x/", std::nullopt},
      {L"http:///a", std::nullopt},
      {L"http://:80/a", std::nullopt},
      {L"http://u@/a", std::nullopt},
      {L"http://[::1/", std::nullopt},
      {L"http://[::1]x/", std::nullopt},
      {L"ftp://dl.example/a", std::nullopt},
      {L"/relative", std::nullopt},
      {L"", std::nullopt},
      {L"http://dl.example/a b", std::nullopt},
      {L"http://dl.example/\x00e9", std::nullopt},
      {L"http://dl.example/a\r", std::nullopt},
      {L"http://dl.example/a\t", std::nullopt},
  };
  for (const auto& [url, target] : kCases) {
    EXPECT_EQ(CheckRedirectTarget(url), target) << testing::PrintToString(url);
  }
}

}  // namespace
}  // namespace lumo
