// A runtime's version as an installer gives it, in four texts, and what follows from those alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// 1.6.0_21a is {"1", "6", "0", "21a"}. The update may be empty.
template <typename Text>
struct VersionTexts {
  Text major;
  Text minor;
  Text micro;
  Text update;
};

using NarrowVersion = VersionTexts<std::string_view>;
using WideVersion = VersionTexts<std::wstring>;

// From the system's code page.
WideVersion Widen(const NarrowVersion& version);

// The examples are those of 1.6.0_21a.
struct LegacyVersionStrings {
  std::wstring dotted;       // 1.6.0_21a
  std::wstring compact;      // 160_21a
  std::wstring shortForm;    // 1.6
  std::wstring fourPart;     // 1.6.0.21
  std::wstring fileVersion;  // 6.0.211.0
  std::wstring classId;      // {CAFEEFAC-0016-0000-0021-ABCDEFFEDCBB}
};

LegacyVersionStrings FormatLegacyVersionStrings(const WideVersion& version);

// The file in the runtime's bin directory that serves Internet Explorer's options page. Nothing
// for a runtime from before there was one.
std::optional<std::wstring_view> ChooseControlPanelDll(const WideVersion& version);

}  // namespace lumo
