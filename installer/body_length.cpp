#include "installer/body_length.h"

#include <limits>
#include <optional>
#include <string_view>

#include "platform/text.h"

namespace lumo {
namespace {

// Leading zeros are allowed: "007" is 7.
std::optional<uint64_t> ParseLength(std::wstring_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t length = 0;
  for (const wchar_t digit : text) {
    if (!IsDigit(digit)) return std::nullopt;
    const auto value = static_cast<uint64_t>(digit - L'0');
    if (length > (std::numeric_limits<uint64_t>::max() - value) / 10) return std::nullopt;
    length = length * 10 + value;
  }
  return length;
}

}  // namespace

BodyLength JudgeBodyLength(std::span<const std::wstring> contentLengths,
                           std::span<const std::wstring> transferEncodings) {
  // WinInet undoes the chunked coding alone, and only when it is the only one: any other leaves in
  // the body bytes that are not the file's.
  if (!transferEncodings.empty()) {
    const bool chunked =
        transferEncodings.size() == 1 && EqualsNoCase(transferEncodings[0], L"chunked");
    return {chunked ? BodyEnd::kAtLastChunk : BodyEnd::kUnsound};
  }
  if (contentLengths.empty()) return {BodyEnd::kAtClose};

  const std::optional<uint64_t> length = ParseLength(contentLengths[0]);
  for (const std::wstring& other : contentLengths) {
    if (!length || ParseLength(other) != length) return {BodyEnd::kUnsound};
  }
  return {BodyEnd::kAtLength, *length};
}

}  // namespace lumo
