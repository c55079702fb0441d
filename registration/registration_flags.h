#pragma once

namespace lumo {

// What a driver finds out at its start, and passes to each of its steps.
struct RegistrationFlags {
  // The machine's web switch is off: a step removes what it would write, or does nothing.
  bool webDisabled = false;
  // The installer's InstallType is 1: a removal hands nothing back to an earlier runtime.
  bool isUpgrade = false;
};

}  // namespace lumo
