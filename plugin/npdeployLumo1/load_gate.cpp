#include "plugin/npdeployLumo1/load_gate.h"

namespace lumo {

// TODO: apply the web switch and the stored decision, once deployment properties can be read.
bool IsLoadAllowed() {
  return true;
}

// TODO: ask the expiration question.
bool CheckExpirationOnNewInstance(NPP /*npp*/) {
  return true;
}

}  // namespace lumo
