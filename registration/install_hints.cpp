#include "registration/install_hints.h"

#include "common/registration_log.h"
#include "platform/text.h"

namespace lumo {
namespace {

// The oldest and shortest record in which a field counts.
struct Minimum {
  uint32_t version;
  uint32_t size;
};

uint32_t ReadHint(const InstallHints* hints, uint32_t InstallHints::*field, Minimum minimum,
                  const wchar_t* logPrefix) {
  if (!hints || hints->cbSize < minimum.size || hints->version < minimum.version) return 0;
  WriteDeployRegLog(Format(L"%s%d", logPrefix, hints->*field));
  return hints->*field;
}

}  // namespace

uint32_t getForceInstallHint(const InstallHints* hints) {
  return ReadHint(hints, &InstallHints::ForceInstall, {.version = 2, .size = 16},
                  L" ForceInstall InstallHint SET to ");
}

uint32_t getSecurityLevelHint(const InstallHints* hints) {
  return ReadHint(hints, &InstallHints::SecurityLevel, {.version = 2, .size = 20},
                  L" SecurityLevel InstallHint SET to ");
}

bool checkInstallTypeHint(const InstallHints* hints) {
  return ReadHint(hints, &InstallHints::InstallType, {.version = 3, .size = 24},
                  L" InstallType InstallHint SET to ") != kInstallTypeOne;
}

bool isQueryRequest(const InstallHints* hints) {
  return ReadHint(hints, &InstallHints::InstallType, {.version = 4, .size = 24},
                  L"isQueryRequest: InstallType InstallHint SET to ") == kInstallTypeQuery;
}

bool isUserWebLumoStatusHint(const InstallHints* hints) {
  return ReadHint(hints, &InstallHints::UserWebLumoStatus, {.version = 4, .size = 28},
                  L" isUserWebLumoStatusHint InstallHint SET to ") != 0;
}

bool isUserPreviousDecisionsExistQuery(const InstallHints* hints) {
  return ReadHint(hints, &InstallHints::UserPreviousDecisionsExist, {.version = 4, .size = 48},
                  L" isUserPreviousDecisionsExistQuery InstallHint SET to ") != 0;
}

bool isClearUserPreviousDecisionsQuery(const InstallHints* hints) {
  return ReadHint(hints, &InstallHints::ClearUserPreviousDecisions, {.version = 4, .size = 48},
                  L" isClearUserPreviousDecisionsQuery InstallHint SET to ") != 0;
}

bool isResetUserPrevousDecisionsQuery(const InstallHints* hints) {
  return ReadHint(hints, &InstallHints::ResetUserPreviousDecisions, {.version = 4, .size = 40},
                  L" isResetUserPrevousDecisionsQuery InstallHint SET to ") != 0;
}

bool isSystemConfigQuery(const InstallHints* hints) {
  return ReadHint(hints, &InstallHints::SystemConfig, {.version = 4, .size = 56},
                  L" isSystemConfigQuery InstallHint SET to ") != 0;
}

}  // namespace lumo
