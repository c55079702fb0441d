#include "installer/redirect_target.h"

#include "platform/text.h"

namespace lumo {
namespace {

constexpr uint16_t kHttpPort = 80;
constexpr uint16_t kHttpsPort = 443;
constexpr unsigned kMaxPort = 65535;

constexpr bool IsControl(unsigned character) {
  return character < 0x20 || character == 0x7F;
}

// As in the address, or none when it isn't a port: "" and "0" aren't.
std::optional<uint16_t> ParsePort(std::wstring_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned port = 0;
  for (const wchar_t digit : text) {
    if (!IsDigit(digit)) return std::nullopt;
    port = port * 10 + static_cast<unsigned>(digit - L'0');
  }
  if (port == 0 || port > kMaxPort) return std::nullopt;
  return static_cast<uint16_t>(port);
}

}  // namespace

std::optional<std::wstring> LocationToFollow(std::string_view location) {
  const size_t start = location.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  location = location.substr(start, location.find_last_not_of(' ') + 1 - start);

  constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  for (const char byte : location) {
    const auto value = static_cast<unsigned char>(byte);
    if (IsControl(value)) return std::nullopt;
    if (value > 0x7F || value == ' ') {
      text += {L'%', kHexDigits[value >> 4], kHexDigits[value & 0xF]};
    } else {
      text += static_cast<wchar_t>(value);
    }
  }
  return text;
}

std::optional<RedirectTarget> CheckRedirectTarget(std::wstring_view url) {
  for (const wchar_t character : url) {
    if (IsControl(character) || character == L' ' || character > 0x7F) return std::nullopt;
  }
  url = UpTo(url, L"#");

  const size_t schemeEnd = url.find(L"://");
  if (schemeEnd == std::wstring_view::npos) return std::nullopt;
  const std::wstring_view scheme = url.substr(0, schemeEnd);
  const bool secure = EqualsNoCase(scheme, L"https");
  if (!secure && !EqualsNoCase(scheme, L"http")) return std::nullopt;

  // [user[:password]@]host[:port], where the host may be an IPv6 address in brackets.
  std::wstring_view authority = UpTo(url.substr(schemeEnd + 3), L"/?");
  if (const size_t at = authority.rfind(L'@'); at != std::wstring_view::npos) {
    authority.remove_prefix(at + 1);
  }
  const size_t hostEnd =
      authority.starts_with(L'[') ? authority.find(L']') + 1 : authority.find(L':');
  const std::wstring_view host = authority.substr(0, hostEnd);
  if (host.empty()) return std::nullopt;

  std::optional<uint16_t> port = secure ? kHttpsPort : kHttpPort;
  const std::wstring_view rest = authority.substr(host.size());
  if (!rest.empty()) {
    port = rest[0] == L':' ? ParsePort(rest.substr(1)) : std::nullopt;
    if (!port) return std::nullopt;
  }
  return RedirectTarget{std::wstring(url), std::wstring(host), *port};
}

}  // namespace lumo
