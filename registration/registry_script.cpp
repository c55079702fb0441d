#include "registration/registry_script.h"

#include <algorithm>

#include "platform/text.h"

namespace lumo {
namespace {

constexpr std::wstring_view kBlanks = L" \t\r\n";

struct SyntaxError {};

void Require(bool condition) {
  if (!condition) throw SyntaxError();
}

uint32_t ToNumber(std::wstring_view digits) {
  Require(!digits.empty());
  uint64_t number = 0;
  for (const wchar_t digit : digits) {
    Require(IsDigit(digit));
    number = number * 10 + static_cast<uint64_t>(digit - L'0');
    Require(number <= UINT32_MAX);
  }
  return static_cast<uint32_t>(number);
}

class Parser {
 public:
  Parser(std::wstring_view script, std::span<const Replacement> replacements)
      : rest_(script), replacements_(replacements) {
    Skip(0);
  }

  std::vector<ScriptKey> Roots() {
    std::vector<ScriptKey> roots;
    while (!rest_.empty()) {
      ScriptKey root{KeyAction::kNoRemove, Word()};
      Require(Accept(L"{"));
      Body(root);
      roots.push_back(std::move(root));
    }
    return roots;
  }

 private:
  // All up to and including the closing brace.
  void Body(ScriptKey& key) {
    while (!Accept(L"}")) {
      if (Accept(L"val")) {
        std::wstring name = Text();
        Require(Accept(L"="));
        key.values.push_back(Value(std::move(name)));
      } else if (ScriptKey subkey = Key(); !subkey.name.empty()) {
        key.subkeys.push_back(std::move(subkey));
      }
    }
  }

  ScriptKey Key() {
    const KeyAction action = Action();
    ScriptKey key{action, Text()};
    Require(!Contains(key.name, L"\\"));
    if (action == KeyAction::kDelete) return key;
    if (Accept(L"=")) key.values.push_back(Value(L""));
    if (Accept(L"{")) Body(key);
    return key;
  }

  KeyAction Action() {
    if (Accept(L"NoRemove")) return KeyAction::kNoRemove;
    if (Accept(L"ForceRemove")) return KeyAction::kForceRemove;
    return Accept(L"Delete") ? KeyAction::kDelete : KeyAction::kCreate;
  }

  ScriptValue Value(std::wstring name) {
    if (Accept(L"d")) return {std::move(name), ToNumber(Text())};
    Require(Accept(L"s"));
    return {std::move(name), Text()};
  }

  // The next word, with its replacements made.
  std::wstring Text() {
    const std::wstring word = Word();
    const std::vector<std::wstring_view> pieces = Split(word, L'%');
    Require(pieces.size() % 2 == 1);
    std::wstring text;
    for (size_t i = 0; i < pieces.size(); ++i) text += i % 2 == 0 ? pieces[i] : Lookup(pieces[i]);
    return text;
  }

  std::wstring_view Lookup(std::wstring_view name) const {
    if (name.empty()) return L"%";
    const auto found = std::ranges::find_if(
        replacements_, [&](const Replacement& each) { return EqualsNoCase(each.name, name); });
    Require(found != replacements_.end());
    return found->value;
  }

  std::wstring Word() {
    if (rest_.starts_with(L'\'')) return QuotedWord();
    std::wstring word(UpTo(rest_, kBlanks));
    Require(!word.empty() && word != L"{" && word != L"}" && word != L"=");
    Skip(word.size());
    return word;
  }

  std::wstring QuotedWord() {
    std::wstring word;
    for (;;) {
      const size_t end = rest_.find(L'\'', 1);
      Require(end != std::wstring_view::npos);
      word += rest_.substr(1, end - 1);
      rest_.remove_prefix(end + 1);
      if (!rest_.starts_with(L'\'')) break;
      word += L'\'';
    }
    Skip(0);
    return word;
  }

  // Takes the next word if it is that one. A word in quotes is never a keyword.
  bool Accept(std::wstring_view keyword) {
    if (!EqualsNoCase(UpTo(rest_, kBlanks), keyword)) return false;
    Skip(keyword.size());
    return true;
  }

  // Drops that many characters, and the white space after them.
  void Skip(size_t count) {
    rest_.remove_prefix(std::min(rest_.find_first_not_of(kBlanks, count), rest_.size()));
  }

  std::wstring_view rest_;
  std::span<const Replacement> replacements_;
};

}  // namespace

std::optional<std::vector<ScriptKey>> ParseRegistryScript(
    std::wstring_view script, std::span<const Replacement> replacements) {
  try {
    return Parser(script, replacements).Roots();
  } catch (const SyntaxError&) {
    return std::nullopt;
  }
}

}  // namespace lumo
