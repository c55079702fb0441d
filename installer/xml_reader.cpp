#include "installer/xml_reader.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "platform/text.h"

namespace lumo {
namespace {

enum class Token { kStartTag, kEndTag, kClose, kEmptyClose, kText, kEnd };

struct XmlParseState {
  std::wstring_view rest;
  Token kind = Token::kEnd;
  std::wstring_view token = {};

  std::wstring_view Take(size_t length) {
    const std::wstring_view taken = rest.substr(0, length);
    rest.remove_prefix(taken.size());
    return taken;
  }

  template <typename Predicate>
  std::wstring_view TakeWhile(Predicate belongs) {
    return Take(static_cast<size_t>(std::ranges::find_if_not(rest, belongs) - rest.begin()));
  }

  bool Skip(std::wstring_view prefix) {
    return rest.starts_with(prefix) && !Take(prefix.size()).empty();
  }

  // Moves past the terminator, or to the end, and gives what came before it.
  std::wstring_view TakeThrough(std::wstring_view terminator) {
    const std::wstring_view taken = Take(rest.find(terminator));
    Skip(terminator);
    return taken;
  }
};

bool IsNameStart(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L':';
}

std::wstring_view XmlScanName(XmlParseState& state) {
  if (state.rest.empty() || !IsNameStart(state.rest.front())) return {};
  return state.TakeWhile(
      [](wchar_t c) { return IsNameStart(c) || IsDigit(c) || c == L'.' || c == L'-'; });
}

void XmlSkipIgnorable(XmlParseState& state) {
  for (;;) {
    state.Take(state.rest.find_first_not_of(L" \t\n\r"));
    if (state.Skip(L"<!--")) {
      state.TakeThrough(L"-->");
    } else if (state.Skip(L"<!")) {
      state.Take(state.rest.find(L'>'));  // which stays, and so ends the reading of its level
    } else if (state.Skip(L"<?")) {
      state.TakeThrough(L"?>");
    } else {
      return;
    }
  }
}

void XmlSetToken(XmlParseState& state, Token kind, std::wstring_view token = {}) {
  state.kind = kind;
  state.token = token;
}

void XmlNextToken(XmlParseState& state) {
  XmlSkipIgnorable(state);
  if (state.rest.empty()) return XmlSetToken(state, Token::kEnd);
  if (state.Skip(L"</")) return XmlSetToken(state, Token::kEndTag, XmlScanName(state));
  if (state.Skip(L"<")) return XmlSetToken(state, Token::kStartTag, XmlScanName(state));
  if (state.Skip(L">")) return XmlSetToken(state, Token::kClose);
  if (state.Skip(L"/>")) return XmlSetToken(state, Token::kEmptyClose);
  XmlSetToken(state, Token::kText, state.Take(state.rest.find(L'<')));
}

std::wstring XmlDecodeEntities(std::wstring_view text) {
  constexpr std::pair<std::wstring_view, wchar_t> kEntities[] = {
      {L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&apos;", L'\''}, {L"&quot;", L'"'},
  };
  std::wstring decoded;
  while (!text.empty()) {
    const auto* entity = std::ranges::find_if(
        kEntities, [&](const auto& candidate) { return text.starts_with(candidate.first); });
    const bool isEntity = entity != std::end(kEntities);
    decoded += isEntity ? entity->second : text.front();
    text.remove_prefix(isEntity ? entity->first.size() : 1);
  }
  return decoded;
}

// A name without an '=' is dropped. A bare value runs to the next blank, even through a '>'.
std::optional<XmlAttr> XmlParseAttribute(XmlParseState& state) {
  for (;;) {
    XmlSkipIgnorable(state);
    if (state.rest.empty() || state.rest.starts_with(L">") || state.rest.starts_with(L"/>")) {
      return std::nullopt;
    }
    const auto name = state.TakeWhile([](wchar_t c) { return c != L'=' && !std::iswspace(c); });
    XmlSkipIgnorable(state);
    if (state.Skip(L"=")) {
      const auto value = state.Skip(L"\"")
                             ? state.TakeThrough(L"\"")
                             : state.TakeWhile([](wchar_t c) { return !std::iswspace(c); });
      return XmlAttr{std::wstring(name), std::wstring(value)};
    }
    // A form feed and its like end a name but are not skipped as blanks, and would be met for ever.
    if (name.empty()) state.Take(1);
  }
}

// Reads the text or the start tag that is the current token, up to the token after it.
XmlNode XmlParseNode(XmlParseState& state) {
  const bool isText = state.kind == Token::kText;
  XmlNode node = isText ? XmlNode{XmlNode::Type::kText, XmlDecodeEntities(state.token)}
                        : XmlNode{XmlNode::Type::kElement, std::wstring(state.token)};
  if (!isText) {
    while (auto attribute = XmlParseAttribute(state)) node.attrs.push_back(std::move(*attribute));
  }
  XmlNextToken(state);
  node.unfinished = !isText && state.kind == Token::kEnd;
  return node;
}

void FinishElement(XmlParseState& state) {
  if (state.kind != Token::kEndTag) return;
  while (state.kind != Token::kClose && state.kind != Token::kEnd) XmlNextToken(state);
  XmlNextToken(state);
}

}  // namespace

XmlDocument ParseXml(std::wstring_view text) {
  XmlParseState state{text.substr(0, text.find(L'\0'))};
  XmlDocument document;
  std::vector<XmlNode*> open;      // the elements whose children are being read
  const XmlNode** link = nullptr;  // where the next node is attached
  const auto append = [&]() -> XmlNode& {
    XmlNode& node = document.nodes.emplace_back(XmlParseNode(state));
    if (link) *link = &node;
    link = &node.next;
    return node;
  };

  for (XmlNextToken(state);;) {
    while (state.kind == Token::kStartTag) {
      XmlNode& element = append();
      if (state.kind == Token::kClose) link = &open.emplace_back(&element)->firstChild;
      XmlNextToken(state);
    }
    // Text ends its level, so an element after it becomes a sibling of the parent.
    if (state.kind == Token::kText) append();
    if (open.empty()) return document;

    FinishElement(state);
    link = &open.back()->next;
    open.pop_back();
  }
}

std::optional<std::wstring_view> XmlGetAttribute(const XmlNode& element, std::wstring_view name) {
  const auto found = std::find_if(element.attrs.rbegin(), element.attrs.rend(),
                                  [&](const XmlAttr& attribute) { return attribute.name == name; });
  if (found == element.attrs.rend()) return std::nullopt;
  return found->value;
}

const XmlNode* XmlFindElement(const XmlNode* node, std::wstring_view name) {
  while (node && (node->type != XmlNode::Type::kElement || node->name != name)) node = node->next;
  return node;
}

}  // namespace lumo
