// The newest Web Start on the machine, whichever registry view holds it. The search is logged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry.h"

namespace lumo {

struct WebStartCaps {
  uint32_t JNLPProtocol = 0;      // it handles the jnlp and jnlps protocols
  uint32_t JNLPAssociation2 = 0;  // .jnlp files open through the secure launcher
};

struct WebStart {
  std::wstring version;
  std::wstring home;
};

// The greatest valid version of the 32-bit or the 64-bit view; empty when it has none.
std::wstring GetLatestLumowsVersion(RegView view);

// The 32-bit one among equals. `caps` may be null.
std::optional<WebStart> GetLatestLumows32or64Home(WebStartCaps* caps);

// A capability that is not registered is no failure, and leaves its field as it is.
bool GetWebStartCaps(const wchar_t* pszMaxKeyName, RegView view, WebStartCaps* pWebStartCaps);

}  // namespace lumo
