// Reads an installer's hints, which may be null or of an older and shorter layout. A field that the
// record holds is logged at every read. One that it doesn't hold counts as 0.
#pragma once

#include <cstdint>

#include "lumo/registration.h"

namespace lumo {

// What stands in for the hints of a caller that has none.
inline constexpr InstallHints kDefaultHints = [] {
  InstallHints hints{};
  hints.cbSize = sizeof hints;
  hints.version = kInstallHintsVersion;
  return hints;
}();

uint32_t getForceInstallHint(const InstallHints* hints);
uint32_t getSecurityLevelHint(const InstallHints* hints);

// True unless the install type is kInstallTypeOne.
bool checkInstallTypeHint(const InstallHints* hints);
bool isQueryRequest(const InstallHints* hints);

// When one of these is true, the record holds that query's argument too.
bool isUserWebLumoStatusHint(const InstallHints* hints);
bool isUserPreviousDecisionsExistQuery(const InstallHints* hints);
bool isClearUserPreviousDecisionsQuery(const InstallHints* hints);
bool isResetUserPrevousDecisionsQuery(const InstallHints* hints);
bool isSystemConfigQuery(const InstallHints* hints);

}  // namespace lumo
