#include "runtime/version_number.h"

#include <algorithm>
#include <array>

#include "platform/text.h"

namespace lumo {
namespace {

constexpr wchar_t kStaticMimePrefix[] = L"application/x-lumo-applet;lpi-version=";
constexpr wchar_t kDynamicMimePrefix[] = L"application/x-lumo-applet;version=";
constexpr VersionNumber kFirstStaticVersion{1, 3, 1};

constexpr std::array kFields{&VersionNumber::major, &VersionNumber::minor, &VersionNumber::micro,
                             &VersionNumber::update};

// Exactly two dots, at most one underscore, which follows them both, and a digit at the end.
bool HasVersionShape(std::wstring_view text) {
  return std::ranges::count(text, L'.') == 2 && std::ranges::count(text, L'_') <= 1 &&
         text.find(L'_') > text.rfind(L'.') && IsDigit(text.back());
}

std::optional<uint16_t> ParseField(std::wstring_view token) {
  if (!IsAllDigits(token)) return std::nullopt;
  int number = 0;
  for (const wchar_t digit : token) {
    number = number * 10 + (digit - L'0');
    if (number > UINT16_MAX) return std::nullopt;
  }
  return static_cast<uint16_t>(number);
}

}  // namespace

bool IsAllDigits(std::wstring_view text) {
  return std::ranges::all_of(text, IsDigit);
}

std::optional<VersionNumber> ParseVersion(std::wstring_view text) {
  if (!HasVersionShape(text)) return std::nullopt;

  std::wstring dotted(text);
  std::ranges::replace(dotted, L'_', L'.');
  auto tokens = Split(dotted, L'.');
  // Adjacent separators count as one, so 1.6._5 is 1.6.5.
  std::erase(tokens, std::wstring_view());
  if (tokens.size() < 3) return std::nullopt;

  VersionNumber version;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const auto number = ParseField(tokens[i]);
    if (!number) return std::nullopt;
    version.*kFields[i] = *number;
  }
  return version;
}

int CompareVersion(VersionNumber a, VersionNumber b) {
  int weight = kFields.size();
  for (const auto field : kFields) {
    if (a.*field != b.*field) return a.*field > b.*field ? weight : -weight;
    --weight;
  }
  return 0;
}

bool VersionsEqual(std::wstring_view version, std::wstring_view other) {
  const auto number = ParseVersion(version);
  return number && number == ParseVersion(other);
}

std::wstring GetAppletMimeType(std::wstring_view version, MimeForm form) {
  const auto number = ParseVersion(version);
  if (!number) return {};

  const auto [major, minor, micro, update] = *number;
  if (form == MimeForm::kDynamic) return kDynamicMimePrefix + Format(L"%d.%d", major, minor);
  if (CompareVersion(*number, kFirstStaticVersion) < 0) return {};
  if (update != 0) return kStaticMimePrefix + Format(L"%d.%d.%d_%02d", major, minor, micro, update);
  if (micro != 0) return kStaticMimePrefix + Format(L"%d.%d.%d", major, minor, micro);
  return kStaticMimePrefix + Format(L"%d.%d", major, minor);
}

}  // namespace lumo
