#include "plugin/npdeployLumo1/instance_functions.h"

#include <memory>

#include "platform/guard.h"
#include "plugin/npdeployLumo1/load_gate.h"
#include "plugin/npdeployLumo1/plugin_instance.h"

namespace lumo {
namespace {

constexpr char kPluginName[] = "NPRuntime Plugin";
constexpr char kPluginDescription[] = "NPRuntime Scriptable Plugin For Talvane Lumo Deployment";
constexpr int32_t kStreamCapacity = 0x0FFFFFFF;
constexpr size_t kSmallestTable = 10;

template <typename Body>
NPError ForInstance(NPP npp, Body body) {
  if (!npp) return NPERR_INVALID_INSTANCE_ERROR;
  return Guarded(NPERR_GENERIC_ERROR, NPERR_OUT_OF_MEMORY_ERROR, body);
}

// A page that is refused gets no instance, and no error for its browser to show either.
NPError NPP_New(NPMIMEType, NPP npp, uint16_t, int16_t, char**, char**, NPSavedData*) {
  return ForInstance(npp, [&] {
    npp->pdata = nullptr;
    const InstanceId instance = BeginInstance(npp);
    try {
      if (CheckExpirationOnNewInstance(npp)) PluginInstance::Create(npp);
    } catch (...) {
      // The browser doesn't end a handle whose NPP_New failed. Another instance may have it by
      // now, if the page closed meanwhile.
      if (CurrentInstance(npp) == instance) EndInstance(npp);
      throw;
    }
    return NPERR_NO_ERROR;
  });
}

// The instance ends from the moment that this begins. Its onStop may close the page, and a
// browser may then end the element again, inside this: that call finds nothing left to end.
NPError NPP_Destroy(NPP npp, NPSavedData**) {
  return ForInstance(npp, [&] {
    const InstanceId ending = EndInstance(npp);
    if (ending == kNoInstance) return NPERR_NO_ERROR;
    AbandonNewInstance(ending);
    if (const std::unique_ptr<PluginInstance> instance{PluginInstance::Of(npp)}) instance->Shut();
    return NPERR_NO_ERROR;
  });
}

NPError NPP_SetWindow(NPP npp, NPWindow* window) {
  return ForInstance(npp, [&] {
    PluginInstance* instance = PluginInstance::Of(npp);
    if (!window || !instance) return NPERR_GENERIC_ERROR;
    if (!instance->IsWindowAttached()) instance->AttachWindow(window);
    return NPERR_NO_ERROR;
  });
}

NPError NPP_GetValue(NPP npp, NPPVariable variable, void* value) {
  return ForInstance(npp, [&] {
    if (!PluginInstance::Of(npp) || !value) return NPERR_GENERIC_ERROR;
    switch (variable) {
      case NPPVpluginNameString:
        *static_cast<const char**>(value) = kPluginName;
        return NPERR_NO_ERROR;
      case NPPVpluginDescriptionString:
        *static_cast<const char**>(value) = kPluginDescription;
        return NPERR_NO_ERROR;
      case NPPVpluginScriptableNPObject:
        *static_cast<NPObject**>(value) = GetInstanceScriptableObject(npp).release();
        return NPERR_NO_ERROR;
      default:
        return NPERR_GENERIC_ERROR;
    }
  });
}

// The plug-in has no use for streams, events or printing: it accepts them all and does nothing.

NPError Accept(NPP npp) {
  return npp ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR;
}

NPError NPP_SetValue(NPP npp, NPNVariable, void*) {
  return Accept(npp);
}

NPError NPP_NewStream(NPP npp, NPMIMEType, NPStream*, NPBool, uint16_t*) {
  return Accept(npp);
}

NPError NPP_DestroyStream(NPP npp, NPStream*, NPReason) {
  return Accept(npp);
}

int32_t NPP_WriteReady(NPP npp, NPStream*) {
  return npp ? kStreamCapacity : int32_t{NPERR_INVALID_INSTANCE_ERROR};
}

int32_t NPP_Write(NPP npp, NPStream*, int32_t, int32_t length, void*) {
  return npp ? length : int32_t{NPERR_INVALID_INSTANCE_ERROR};
}

int16_t NPP_HandleEvent(NPP, void*) {
  return 0;
}

void NPP_StreamAsFile(NPP, NPStream*, const char*) {}
void NPP_Print(NPP, NPPrint*) {}
void NPP_URLNotify(NPP, const char*, NPReason, void*) {}

}  // namespace

bool FillPluginFunctions(NPPluginFuncs& table) {
  if (table.size < kSmallestTable) return false;
  table.version = NP_VERSION_MAJOR << 8 | NP_VERSION_MINOR;

  const auto fill = [&](auto& field, auto function) {
    const bool covered = TableCovers(table, field);
    if (covered) field = function;
    return covered;
  };
  return fill(table.newp, NPP_New) && fill(table.destroy, NPP_Destroy) &&
         fill(table.setwindow, NPP_SetWindow) && fill(table.newstream, NPP_NewStream) &&
         fill(table.destroystream, NPP_DestroyStream) && fill(table.asfile, NPP_StreamAsFile) &&
         fill(table.writeready, NPP_WriteReady) && fill(table.write, NPP_Write) &&
         fill(table.print, NPP_Print) && fill(table.event, NPP_HandleEvent) &&
         fill(table.urlnotify, NPP_URLNotify) && fill(table.getvalue, NPP_GetValue) &&
         fill(table.setvalue, NPP_SetValue) && fill(table.appletClass, nullptr);
}

}  // namespace lumo
