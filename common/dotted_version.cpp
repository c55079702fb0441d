#include "common/dotted_version.h"

#include <cstdlib>
#include <string>

#include "common/registration_log.h"
#include "platform/text.h"

namespace lumo {
namespace {

constexpr size_t kMaxQuadLength = 15;

// Removes a field and its separator from the front of the text, and gives the field's number.
uint32_t TakeField(std::wstring_view& text, std::wstring_view separator) {
  const std::wstring field(UpTo(text, separator));
  text.remove_prefix(std::min(field.size() + 1, text.size()));
  return static_cast<uint32_t>(_wtoi(field.c_str()));
}

}  // namespace

bool ParseVersionTriple(std::wstring_view text, VersionTriple& triple) {
  size_t count = 0;
  for (const std::wstring_view element : Split(text, L'.')) {
    uint32_t number = 0;
    for (const wchar_t character : element) {
      if (character == L'_') continue;
      if (!IsDigit(character)) {
        WriteDeployRegLog(Concat(L"Invalid version string ", text));
        return false;
      }
      number = number * 10 + static_cast<uint32_t>(character - L'0');
    }
    if (count == triple.size()) {
      WriteDeployRegLog(Concat(L"Invalid version string - more than 3 elements ", text));
      return false;
    }
    triple[count++] = number;
  }
  return true;
}

bool IsVersionAtLeast(std::wstring_view a, std::wstring_view b) {
  VersionTriple tripleA{};
  VersionTriple tripleB{};
  ParseVersionTriple(a, tripleA);
  ParseVersionTriple(b, tripleB);
  return tripleA >= tripleB;
}

std::optional<VersionQuad> ParseVersionQuad(std::wstring_view text) {
  if (text.size() > kMaxQuadLength || !Contains(text, L".")) return std::nullopt;
  VersionQuad quad;
  quad.major = TakeField(text, L".");
  quad.minor = TakeField(text, L".");
  quad.micro = TakeField(text, L"_");
  quad.update = TakeField(text, L"");
  return quad;
}

}  // namespace lumo
