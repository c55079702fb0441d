// Which plug-in the drivers work on. Each lookup that fails is logged.
#pragma once

#include <string>

namespace lumo {

// The bin of the newest plug-in, unless that is older than this release: then the deploy bin.
std::wstring FindBinToRegister();

// The newest plug-in that is left once this release's key is gone.
struct RemainingPlugin {
  bool exists = false;        // of this process's bitness, with a home and a runtime
  bool otherBitness = false;  // there is one, but only in the other registry view
  std::wstring version;
  std::wstring home;
  std::wstring bin;  // empty when the home is
};

RemainingPlugin FindRemainingPlugin();

}  // namespace lumo
