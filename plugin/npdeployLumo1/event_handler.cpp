#include "plugin/npdeployLumo1/event_handler.h"

namespace lumo {

bool ScriptEventHandler::Set(InstanceId holder, NPObject* handler) {
  if (handler == handler_.get()) return false;
  handler_ = PageReference(holder, Retain(handler));
  return handler_.get() != nullptr;
}

std::optional<Variant> ScriptEventHandler::Invoke(NPP npp, Arguments arguments) const {
  // The function may replace or clear itself as it runs, so the call holds a reference of its own.
  const ObjectRef running = Retain(handler_.get());
  if (!running) return Variant::Null();
  return CallObject(npp, running.get(), arguments);
}

}  // namespace lumo
