#include "registration/runtime_home_keys.h"

#include "common/system_checks.h"
#include "registration/registrar.h"
#include "resources/resource_ids.h"

namespace lumo {

bool SetLumoHomeREGKeys(const std::wstring& home) {
  return UpdateRegistryFromResource(IsWow64OnAmd64() ? IDR_RUNTIME_HOME_WOW64 : IDR_RUNTIME_HOME,
                                    {{L"LUMOHOME", home}});
}

bool SetOrUnsetLumoHomeREGKeys(bool set, const std::wstring& home) {
  if (set) return SetLumoHomeREGKeys(home);
  return UpdateRegistryFromResource(IsWow64OnAmd64() ? IDR_RUNTIME_HOME_WOW64_REMOVE
                                                     : IDR_RUNTIME_HOME_REMOVE);
}

}  // namespace lumo
