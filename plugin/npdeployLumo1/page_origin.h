// Whether a page comes from this machine or from the intranet. Whatever fails, it doesn't.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct IInternetSecurityManager;

namespace lumo {

// Blocks for as long as the name lookups take.
bool IsPageUrlAllowed(const std::wstring& url);

// The same by that manager's zones, in which the DNS search suffixes count as intranet domains.
bool IsIntranetUrl(IInternetSecurityManager& zones, const std::wstring& url);

enum class UrlPart { kScheme = 0, kHost = 1 };

std::optional<std::wstring> CrackUrlPart(const std::wstring& url, UrlPart part);

// The machine's DNS search suffixes, between commas.
std::optional<std::wstring> ReadDnsSearchList();

// Maps each suffix to the intranet, in the user's own settings. `added` gains exactly the patterns
// that were not mapped before, even if this throws. False when there is no search list.
bool AddSearchListZoneMappings(IInternetSecurityManager& zones, std::vector<std::wstring>& added);
void RemoveZoneMappings(IInternetSecurityManager& zones, const std::vector<std::wstring>& patterns);

}  // namespace lumo
