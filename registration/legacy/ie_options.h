// The runtime's entries in Internet Explorer's options and menu.
#pragma once

#include <string>
#include <string_view>

#include "registration/legacy/version_texts.h"

namespace lumo {

enum class IEMenuEntry {
  kUnlessStaticVersions = 0,  // a runtime with the static-version library has the entry removed
  kAlways = 1,
};

// Registers the options page, and then the menu entry. False, with nothing written, for a runtime
// that lacks the control-panel DLL of its version.
bool RegisterIEOptions(const std::wstring& home, const NarrowVersion& version,
                       std::string_view deployVersion, IEMenuEntry menuEntry);

// The console's entry in the Tools menu.
bool RegisterIEMenu(const WideVersion& version);

// Removes that entry.
bool ApplyScript146();

// Registers this build's deployment version, which has no menu entry.
bool RegisterDeployVersionScript();

// Whether the runtime has the static-version library.
bool HasLp2SsvLibrary(const std::wstring& home);

}  // namespace lumo
