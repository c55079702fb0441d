// The registry keys and values that several layers use. The keys are below HKEY_LOCAL_MACHINE.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace lumo {

inline constexpr wchar_t kToolkitKey[] = L"Software\\Velmor\\Lumo Deployment Toolkit";
inline constexpr wchar_t kFirefoxKey[] = L"SOFTWARE\\Mozilla\\Mozilla Firefox";
inline constexpr wchar_t kMozillaPluginsKey[] = L"SOFTWARE\\MozillaPlugins";
inline constexpr wchar_t kMachinePropertiesKey[] = L"SOFTWARE\\Velmor\\LumoDeploy";

// Each of these has one subkey per version.
inline constexpr wchar_t kRuntimesKey[] = L"SOFTWARE\\Velmor\\Lumo Runtime Environment";
inline constexpr wchar_t kDevelopmentKitsKey[] = L"SOFTWARE\\Velmor\\Lumo Development Kit";
inline constexpr wchar_t kPluginsKey[] = L"SOFTWARE\\Velmor\\Lumo Plug-in";
inline constexpr wchar_t kWebStartsKey[] = L"SOFTWARE\\Velmor\\Lumo Web Start";

inline std::wstring RuntimeKey(std::wstring_view version) {
  return Concat(kRuntimesKey, L"\\", version);
}

inline std::wstring PluginKey(std::wstring_view version) {
  return Concat(kPluginsKey, L"\\", version);
}

inline std::wstring WebStartKey(std::wstring_view version) {
  return Concat(kWebStartsKey, L"\\", version);
}

inline constexpr wchar_t kBrowserLumoVersion[] = L"BrowserLumoVersion";
inline constexpr wchar_t kCurrentVersion[] = L"CurrentVersion";
inline constexpr wchar_t kInstallDirectory[] = L"Install Directory";
inline constexpr wchar_t kLumoHome[] = L"LumoHome";
inline constexpr wchar_t kRuntimeLib[] = L"RuntimeLib";
inline constexpr wchar_t kUseLumo2IExplorer[] = L"UseLumo2IExplorer";
inline constexpr wchar_t kUseNewLumoPlugin[] = L"UseNewLumoPlugin";
inline constexpr wchar_t kWebStartHome[] = L"Home";

// Deployment properties that registration writes and the plug-in reads.
inline constexpr wchar_t kModifiedTimestamp[] = L"deployment.modified.timestamp";
inline constexpr wchar_t kWebLumoEnabled[] = L"deployment.weblumo.enabled";

// The bound of most values that are read whatever their type: 1023 characters and a terminator.
inline constexpr size_t kMaxValueBytes = 2048;

}  // namespace lumo
