#include "tools/installer/elevation_refresh.h"

#include <stdexcept>

#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tools/runtime/layout.h"

namespace lumo::standin {

void SupplyElevationRefresh() {
  if (!IsEnvironmentSet(L"LUMO_THROWAWAY_MACHINE")) {
    throw std::runtime_error("Only a machine of scripts/in-wine may lose its ieframe.dll.");
  }
  PutLibrary(SystemDirectory().value() + L"\\ieframe.dll");
  // Wine would otherwise load its own library, whatever the file holds.
  const RegKey overrides = RegKey::Create(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides");
  if (overrides.WriteString(L"ieframe", L"native") != ERROR_SUCCESS) {
    throw std::runtime_error("Wine cannot be told to load the stand-in ieframe.dll.");
  }
}

}  // namespace lumo::standin
