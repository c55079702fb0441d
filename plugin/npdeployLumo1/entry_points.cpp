// What the loader and the browser call first.
#include <windows.h>

#include "platform/guard.h"
#include "platform/npapi/function_tables.h"
#include "plugin/npdeployLumo1/browser_functions.h"
#include "plugin/npdeployLumo1/instance_functions.h"
#include "plugin/npdeployLumo1/load_gate.h"
#include "plugin/npdeployLumo1/plugin_lock.h"

namespace lumo {

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!Guarded(false, IsLoadAllowed)) return FALSE;
    DisableThreadLibraryCalls(module);
    CreatePluginLock();
  } else if (reason == DLL_PROCESS_DETACH) {
    DeletePluginLock();
  }
  return TRUE;
}

extern "C" NPError WINAPI NP_GetEntryPoints(NPPluginFuncs* table) {
  return table && FillPluginFunctions(*table) ? NPERR_NO_ERROR : NPERR_INVALID_FUNCTABLE_ERROR;
}

extern "C" NPError WINAPI NP_Initialize(NPNetscapeFuncs* table) {
  return Guarded(NPERR_GENERIC_ERROR, NPERR_OUT_OF_MEMORY_ERROR, [&] {
    if (!IsLoadAllowed()) return NPERR_INVALID_PLUGIN_ERROR;
    if (!table) return NPERR_INVALID_FUNCTABLE_ERROR;
    if (HIBYTE(table->version) != NP_VERSION_MAJOR) return NPERR_INCOMPATIBLE_VERSION_ERROR;
    SetBrowserFunctions(table);
    return NPERR_NO_ERROR;
  });
}

// Installs that are running go on, and keep the library loaded until they end.
extern "C" NPError WINAPI NP_Shutdown() {
  return NPERR_NO_ERROR;
}

// Not exported: on Windows, browsers read the version block instead.
extern "C" const char* NP_GetMIMEDescription() {
  if (!Guarded(false, IsLoadAllowed)) return nullptr;
  return "application/lumo-deployment-toolkit:            "
         "NPRuntime Scriptable Plugin For Talvane Lumo Deployment";
}

}  // namespace lumo
