#include "plugin/npdeployLumo1/page_origin.h"

#include <winsock2.h>

#include <urlmon.h>
#include <wininet.h>
#include <wrl/client.h>

#include "platform/guard.h"
#include "platform/registry.h"
#include "platform/scope_exit.h"
#include "platform/text.h"
#include "plugin/npdeployLumo1/host_names.h"

namespace lumo {
namespace {

constexpr wchar_t kTcpipKey[] = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";
constexpr DWORD kUrlPartCapacity = 2048;
constexpr size_t kSearchListCapacity = 1024;
constexpr size_t kMaxPatternLength = 1023;

}  // namespace

// Guarded, because each of the three libraries behind this may fail to load.
bool IsPageUrlAllowed(const std::wstring& url) {
  return Guarded(false, [&] {
    Microsoft::WRL::ComPtr<IInternetSecurityManager> zones;
    if (FAILED(CoInternetCreateSecurityManager(nullptr, zones.GetAddressOf(), 0))) return false;

    WSADATA winsock{};  // the browser need not have started it in this process
    if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) return false;
    const ScopeExit stopWinsock([] { WSACleanup(); });
    return IsIntranetUrl(*zones.Get(), url);
  });
}

bool IsIntranetUrl(IInternetSecurityManager& zones, const std::wstring& url) {
  const auto host = CrackUrlPart(url, UrlPart::kHost);
  const auto name = host ? ResolveHost(*host) : std::nullopt;
  const auto scheme = CrackUrlPart(url, UrlPart::kScheme);
  if (!name || !scheme) return false;

  std::vector<std::wstring> mappings;
  const ScopeExit unmap([&] { RemoveZoneMappings(zones, mappings); });
  AddSearchListZoneMappings(zones, mappings);

  DWORD zone = URLZONE_INTERNET;
  if (FAILED(zones.MapUrlToZone(Concat(*scheme, L"://", *name).c_str(), &zone, 0))) return false;
  return zone == URLZONE_LOCAL_MACHINE || zone == URLZONE_INTRANET;
}

std::optional<std::wstring> CrackUrlPart(const std::wstring& url, UrlPart part) {
  wchar_t text[kUrlPartCapacity] = {};
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  if (part == UrlPart::kScheme) {
    parts.lpszScheme = text;
    parts.dwSchemeLength = kUrlPartCapacity;
  } else {
    parts.lpszHostName = text;
    parts.dwHostNameLength = kUrlPartCapacity;
  }
  // Not ICU_DECODE: decoded before it is split, http://wiki%2F@stranger/ has the host "wiki".
  if (!InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
    return std::nullopt;
  }
  return text;
}

std::optional<std::wstring> ReadDnsSearchList() {
  return RegKey::Open(HKEY_LOCAL_MACHINE, kTcpipKey).ReadSz(L"SearchList", kSearchListCapacity);
}

bool AddSearchListZoneMappings(IInternetSecurityManager& zones, std::vector<std::wstring>& added) {
  const auto searchList = ReadDnsSearchList();
  if (!searchList) return false;

  const auto suffixes = Split(*searchList, L',');
  added.reserve(added.size() + suffixes.size());  // so that noting a mapping cannot fail
  for (const std::wstring_view suffix : suffixes) {
    std::wstring pattern = L"*." + ToLowerCase(suffix);
    if (!Contains(suffix, L".") || pattern.size() > kMaxPatternLength) continue;
    // This fails for a mapping that the user has already, which is then not ours to remove.
    if (SUCCEEDED(zones.SetZoneMapping(URLZONE_INTRANET, pattern.c_str(), SZM_CREATE))) {
      added.push_back(std::move(pattern));
    }
  }
  return true;
}

void RemoveZoneMappings(IInternetSecurityManager& zones,
                        const std::vector<std::wstring>& patterns) {
  for (const std::wstring& pattern : patterns) {
    zones.SetZoneMapping(URLZONE_INTRANET, pattern.c_str(), SZM_DELETE);
  }
}

}  // namespace lumo
