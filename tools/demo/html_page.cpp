#include "tools/demo/html_page.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <stdexcept>

namespace lumo::demo {
namespace {

constexpr char kPluginType[] = "application/lumo-deployment-toolkit";

// Tags and attribute names don't depend on case, and lowering ASCII keeps every offset.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

// An attribute's value, quoted or not; "" when the tag has the attribute without one.
std::optional<std::string> Attribute(const std::string& attributes, const char* name) {
  const std::regex pattern(std::string(R"((?:^|\s))") + name +
                           R"re((?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))?(?=\s|/|$))re");
  std::smatch match;
  if (!std::regex_search(attributes, match, pattern)) return std::nullopt;
  for (size_t group = 1; group <= 3; ++group) {
    if (match[group].matched) return match[group].str();
  }
  return "";
}

int LineAt(std::string_view text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

}  // namespace

HtmlPage ReadHtmlPage(std::string_view html) {
  const std::string lower = LowerAscii(html);
  const std::regex tag(R"(<!--|<(script|embed)(?=[\s/>])([^>]*)>)");
  HtmlPage page;
  for (size_t at = 0;;) {
    std::smatch match;
    if (!std::regex_search(lower.begin() + static_cast<std::ptrdiff_t>(at), lower.end(), match,
                           tag)) {
      return page;
    }
    const size_t start = at + static_cast<size_t>(match.position(0));
    const size_t end = start + static_cast<size_t>(match.length(0));
    if (!match[1].matched) {  // a comment
      at = lower.find("-->", end);
      if (at == std::string::npos) return page;
      at += 3;
      continue;
    }
    const std::string attributes = match[2].str();
    if (match[1] == "embed") {
      page.embedsPlugin = page.embedsPlugin || Attribute(attributes, "type") == kPluginType;
      at = end;
      continue;
    }
    if (Attribute(attributes, "src")) {
      throw std::runtime_error("The page's script on line " + std::to_string(LineAt(html, start)) +
                               " comes from a file. Put it into the page itself.");
    }
    const size_t close = std::min(lower.find("</script", end), html.size());
    page.scripts.push_back({std::string(html.substr(end, close - end)), LineAt(html, end)});
    at = lower.find('>', close);
    if (at == std::string::npos) return page;
  }
}

}  // namespace lumo::demo
