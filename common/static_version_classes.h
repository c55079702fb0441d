// The COM classes through which a page asks for one particular runtime version.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/dotted_version.h"

namespace lumo {

inline constexpr wchar_t kStaticClsidPrefix[] = L"{CAFEEFAC-";

// Stands for the first family's class of 1.3.0 update 2, and of every major version above 1.
inline constexpr wchar_t kFixedStaticClsid[] = L"{E19F9331-3110-11D4-991C-005004D3B3DB}";

// Served by the newest plug-in, whatever its version.
inline constexpr wchar_t kDynamicClsid[] = L"{CAFEEFAC-FFFF-FFFF-FFFF-ABCDEFFEDCBA}";
inline constexpr wchar_t kLegacyDynamicClsid[] = L"{8AD9C840-044E-11D1-B3E9-00805F499D93}";

// The toolkit's control shares the prefix, and stands for no version.
inline constexpr wchar_t kToolkitClsid[] = L"{CAFEEFAC-DEC7-0000-0001-ABCDEFFEDCBA}";
inline constexpr wchar_t kOldToolkitClsid[] = L"{CAFEEFAC-DEC7-0000-0000-ABCDEFFEDCBA}";

// The version's class id in the first, second and third family.
std::wstring FormatStaticClsid(const VersionQuad& version);
std::wstring FormatStaticClsidB(const VersionQuad& version);
std::wstring FormatStaticClsidC(const VersionQuad& version);

enum class ClassScope { kMachine, kCurrentUser };

// Whether the class is missing or served by another path. One that cannot be read is not stale.
bool IsInprocServerStale(std::wstring_view clsid, std::wstring_view dll, ClassScope scope);

// Whether any class of the versions from `first` up to its update `lastUpdate` is stale.
bool StaticVersionClsidsNeedUpdate(const VersionQuad& first, uint32_t lastUpdate,
                                   std::wstring_view dll, ClassScope scope);

// The class to which the legacy applet class is redirected.
std::optional<std::wstring> GetLegacyClsidTreatAs();

// Deletes the current user's key of that class. True when it was not there, too.
bool DeleteUserClsidKey(const std::wstring& clsid);

}  // namespace lumo
