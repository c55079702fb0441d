// Stands in for every library of a runtime but dplcore.dll, and so has the exports of them all.
#include <windows.h>

#include "platform/text.h"
#include "tools/runtime/calls.h"

namespace {

int Serve(const std::wstring& call, DWORD success) {
  return static_cast<int>(lumo::standin::Serve(call, success));
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) lumo::standin::RecordLoad();
  return TRUE;
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  return Serve(L"DllRegisterServer()", S_OK);
}

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  return Serve(L"DllUnregisterServer()", S_OK);
}

__declspec(dllexport) BOOL RedirectAllStaticVersionKeys(int first, int second) {
  return Serve(lumo::Format(L"RedirectAllStaticVersionKeys(%d, %d)", first, second), TRUE);
}

__declspec(dllexport) BOOL RedirectSelectedStaticVersionKeys(int first, int second) {
  return Serve(lumo::Format(L"RedirectSelectedStaticVersionKeys(%d, %d)", first, second), TRUE);
}

__declspec(dllexport) BOOL IsSSVEnabledInMozilla() {
  return Serve(L"IsSSVEnabledInMozilla()", TRUE);
}

__declspec(dllexport) void RemoveAllMozillaLumoPlugins() {
  Serve(L"RemoveAllMozillaLumoPlugins()", 0);
}

// For when it stands in for ieframe.dll.
__declspec(dllexport) HRESULT WINAPI IERefreshElevationPolicy() {
  return Serve(L"IERefreshElevationPolicy()", S_OK);
}

}  // extern "C"
