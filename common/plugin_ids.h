// The names under which Mozilla's browsers know the runtime's plug-in and the toolkit.
#pragma once

#include <string>
#include <string_view>

#include "common/build_settings.h"
#include "common/registry_names.h"
#include "platform/text.h"

namespace lumo {

inline std::wstring LumoPluginId() {
  return Concat(L"@", kVendorDomain, L"/LumoPlugin");
}

inline std::wstring VIZadizoId() {
  return Concat(L"@", kVendorDomain, L"/VIZadizo");
}

inline std::wstring VersionedId(std::wstring_view id, std::wstring_view version) {
  return Concat(id, L",version=", version);
}

// The key below HKEY_LOCAL_MACHINE that registers one version of either.
inline std::wstring MozillaPluginKey(std::wstring_view id, std::wstring_view version) {
  return Concat(kMozillaPluginsKey, L"\\", VersionedId(id, version));
}

}  // namespace lumo
