// Where a redirect may lead. A server's Location is outside input: it goes into the next request
// line only once it is known to make a sound address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// The Location's bytes, as the server sent them, ready to be resolved against the address that was
// asked: without the spaces around it, and with each space and each byte beyond ASCII
// percent-encoded. None when nothing is left, or when it holds a control character.
std::optional<std::wstring> LocationToFollow(std::string_view location);

struct RedirectTarget {
  std::wstring url;  // without its fragment, which is no server's business
  std::wstring host;
  uint16_t port;  // the scheme's own, when the address names none

  bool operator==(const RedirectTarget&) const = default;
};

// An address to ask for, the first or one that a Location was resolved to, taken apart. None
// unless it is an http or https address of printable ASCII, with a host, and with no port or one
// from 1 to 65535.
std::optional<RedirectTarget> CheckRedirectTarget(std::wstring_view url);

}  // namespace lumo
