// Finding out what a page's host is really called. Winsock must have been started.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

enum class HostKind {
  kTooManyDots = -1,  // four or more
  kName = 0,          // has a letter
  kAddress = 1,
};

HostKind ClassifyHost(std::wstring_view host);

// The name, in lower case, that the host's IPv4 address has in a reverse lookup. Nothing unless
// that name leads back to the address.
std::optional<std::wstring> ResolveHost(std::wstring_view host);

}  // namespace lumo
