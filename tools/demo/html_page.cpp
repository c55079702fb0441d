#include "tools/demo/html_page.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

// The page is read by hand, a character at a time: the standard library's regular expressions
// recurse once for each character that a repetition takes, and a tag of some thousands of letters
// ran them out of stack.
namespace lumo::demo {
namespace {

constexpr char kPluginType[] = "application/lumo-deployment-toolkit";
constexpr std::string_view kSpaces = " \t\n\v\f\r";
constexpr std::string_view kBetweenAttributes = " \t\n\v\f\r/";
constexpr std::string_view kAfterAttributeName = " \t\n\v\f\r/=";
constexpr std::string_view kAfterTagName = " \t\n\v\f\r/>";
constexpr auto kNone = std::string_view::npos;

// Tags and attribute names don't depend on case, and lowering ASCII keeps every offset.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

// Where the run of characters from `at` on that holds none of `ends` stops: the end of the text
// when nothing does.
size_t EndOfRun(std::string_view text, size_t at, std::string_view ends) {
  return std::min(text.find_first_of(ends, at), text.size());
}

size_t SkipSpaces(std::string_view text, size_t at) {
  return std::min(text.find_first_not_of(kSpaces, at), text.size());
}

// The attributes of a tag, one after another, as HTML reads them: a name, then perhaps "=" and a
// value, quoted or not, with spaces or slashes between attributes.
class AttributeReader {
 public:
  explicit AttributeReader(std::string_view attributes) : text_(attributes) {}

  // False once no attribute is left. A name without "=" has the value "".
  bool Next(std::string_view& name, std::string_view& value) {
    at_ = std::min(text_.find_first_not_of(kBetweenAttributes, at_), text_.size());
    if (at_ == text_.size()) return false;
    const size_t nameEnd = EndOfRun(text_, at_ + 1, kAfterAttributeName);
    name = text_.substr(at_, nameEnd - at_);
    at_ = SkipSpaces(text_, nameEnd);
    value = {};
    if (at_ < text_.size() && text_[at_] == '=') value = ReadValue(SkipSpaces(text_, at_ + 1));
    return true;
  }

 private:
  std::string_view ReadValue(size_t start) {
    if (start < text_.size() && (text_[start] == '"' || text_[start] == '\'')) {
      const size_t close = EndOfRun(text_, start + 1, {&text_[start], 1});
      at_ = std::min(close + 1, text_.size());
      return text_.substr(start + 1, close - start - 1);
    }
    at_ = EndOfRun(text_, start, kSpaces);
    return text_.substr(start, at_ - start);
  }

  std::string_view text_;
  size_t at_ = 0;
};

// An attribute's value; "" when the tag has the attribute without one.
std::optional<std::string> Attribute(std::string_view attributes, std::string_view wanted) {
  AttributeReader reader(attributes);
  for (std::string_view name, value; reader.Next(name, value);) {
    if (name == wanted) return std::string(value);
  }
  return std::nullopt;
}

int LineAt(std::string_view text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// The tags that the demo reads. Any other tag is text to it.
enum class TagKind { kComment, kScript, kEmbed };

struct Tag {
  TagKind kind;
  size_t start;  // at its "<"
  size_t body;   // just past its ">", or past the "<!--" of a comment
  std::string_view attributes;
};

// The first tag from `at` on that the demo reads. None when there is none, or when the tag never
// ends: a browser gives the rest of the page to such a tag.
std::optional<Tag> FindTag(std::string_view lower, size_t at) {
  constexpr std::pair<std::string_view, TagKind> kNames[] = {{"script", TagKind::kScript},
                                                             {"embed", TagKind::kEmbed}};
  for (at = lower.find('<', at); at != kNone; at = lower.find('<', at + 1)) {
    if (lower.substr(at).starts_with("<!--")) return Tag{TagKind::kComment, at, at + 4, {}};
    for (const auto& [name, kind] : kNames) {
      const size_t nameEnd = at + 1 + name.size();
      if (!lower.substr(at + 1).starts_with(name) || nameEnd == lower.size() ||
          kAfterTagName.find(lower[nameEnd]) == kNone) {
        continue;
      }
      const size_t close = lower.find('>', nameEnd);
      if (close == kNone) return std::nullopt;
      return Tag{kind, at, close + 1, lower.substr(nameEnd, close - nameEnd)};
    }
  }
  return std::nullopt;
}

}  // namespace

HtmlPage ReadHtmlPage(std::string_view html) {
  const std::string lower = LowerAscii(html);
  HtmlPage page;
  for (size_t at = 0;;) {
    const std::optional<Tag> tag = FindTag(lower, at);
    if (!tag) return page;
    if (tag->kind == TagKind::kComment) {
      at = lower.find("-->", tag->body);
      if (at == kNone) return page;
      at += 3;
      continue;
    }
    if (tag->kind == TagKind::kEmbed) {
      page.embedsPlugin = page.embedsPlugin || Attribute(tag->attributes, "type") == kPluginType;
      at = tag->body;
      continue;
    }
    if (Attribute(tag->attributes, "src")) {
      throw std::runtime_error("The page's script on line " +
                               std::to_string(LineAt(html, tag->start)) +
                               " comes from a file. Put it into the page itself.");
    }
    const size_t close = std::min(lower.find("</script", tag->body), html.size());
    page.scripts.push_back(
        {std::string(html.substr(tag->body, close - tag->body)), LineAt(html, tag->body)});
    at = lower.find('>', close);
    if (at == kNone) return page;
  }
}

}  // namespace lumo::demo
