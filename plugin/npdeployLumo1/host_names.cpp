#include "plugin/npdeployLumo1/host_names.h"

#include <winsock2.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <vector>

#include "platform/encoding.h"
#include "platform/text.h"

namespace lumo {
namespace {

using Address = u_long;  // in network byte order

constexpr ptrdiff_t kMaxDots = 3;

std::optional<Address> ParseAddress(const std::string& text) {
  const Address address = inet_addr(text.c_str());
  if (address == INADDR_NONE) return std::nullopt;
  return address;
}

std::vector<Address> LookUpAddresses(const std::string& name) {
  std::vector<Address> addresses;
  const hostent* entry = gethostbyname(name.c_str());
  if (!entry || entry->h_addrtype != AF_INET) return addresses;
  for (char** address = entry->h_addr_list; *address; ++address) {
    std::memcpy(&addresses.emplace_back(), *address, sizeof(Address));
  }
  return addresses;
}

std::optional<std::string> LookUpName(Address address) {
  const hostent* entry =
      gethostbyaddr(reinterpret_cast<const char*>(&address), sizeof address, AF_INET);
  if (!entry || !entry->h_name) return std::nullopt;
  return entry->h_name;
}

std::optional<Address> AddressOf(std::wstring_view host) {
  const HostKind kind = ClassifyHost(host);
  // Some versions of Winsock take the empty text for this machine.
  if (host.empty() || kind == HostKind::kTooManyDots) return std::nullopt;

  const std::string text = ToNarrow(host, Encoding::kAnsi);
  if (kind == HostKind::kAddress) return ParseAddress(text);
  const std::vector<Address> addresses = LookUpAddresses(text);
  if (addresses.empty()) return std::nullopt;
  return addresses.front();
}

// Whoever owns an address chooses its reverse name, so the owner of that name has to agree.
bool IsNameOf(const std::string& name, Address address) {
  // No stranger owns this one. Windows names it after the machine, whose name leads to its
  // adapters.
  if (address == htonl(INADDR_LOOPBACK)) return true;
  // An address in place of a name would vouch for itself, and can be written without a dot.
  if (ParseAddress(name)) return false;
  return std::ranges::count(LookUpAddresses(name), address) > 0;
}

}  // namespace

HostKind ClassifyHost(std::wstring_view host) {
  if (std::ranges::count(host, L'.') > kMaxDots) return HostKind::kTooManyDots;
  const auto isLetter = [](wchar_t character) { return std::iswalpha(character) != 0; };
  return std::ranges::any_of(host, isLetter) ? HostKind::kName : HostKind::kAddress;
}

std::optional<std::wstring> ResolveHost(std::wstring_view host) {
  const auto address = AddressOf(host);
  if (!address) return std::nullopt;
  const auto name = LookUpName(*address);
  if (!name || !IsNameOf(*name, *address)) return std::nullopt;
  return ToLowerCase(ToWide(*name, Encoding::kAnsi));
}

}  // namespace lumo
