// What the loader and the browser call first.
#include <windows.h>

#include "installer/install_registry.h"
#include "installer/install_settings.h"
#include "platform/guard.h"
#include "platform/npapi/function_tables.h"
#include "plugin/npdeployLumo1/browser_functions.h"
#include "plugin/npdeployLumo1/instance_functions.h"
#include "plugin/npdeployLumo1/load_gate.h"
#include "plugin/npdeployLumo1/plugin_lock.h"

namespace lumo {
namespace {

// The C++ runtime keeps state for each thread that throws here or asks about exceptions, and an
// unload would leave it behind: four handles and a thread-local index each time, until the browser
// has no thread-local storage left. So once the library is let in, it stays for the life of the
// process, and a browser that frees it and loads it again finds it loaded already.
bool PinModule(HMODULE module) {
  HMODULE pinned = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                            reinterpret_cast<const wchar_t*>(module), &pinned) &&
         pinned == module;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!GuardedUnprepared(false, false, IsLoadAllowed) || !PinModule(module)) return FALSE;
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
    // A browser that freed the library and loads it again finds it still loaded, and must not
    // find what earlier pages set. Installs that are still running go on.
    ForgetPageSettings();
    InstallRegistry::instance().forgetFinished();
    SetBrowserFunctions(table);
    return NPERR_NO_ERROR;
  });
}

// Installs that are running go on.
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
