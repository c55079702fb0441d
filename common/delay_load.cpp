#include "common/delay_load.h"

#include <comdef.h>

#include "common/modules.h"
#include "common/trace.h"
#include "platform/encoding.h"

namespace lumo {
namespace {

constexpr DWORD kDelayLoadFailure = 0x806D0001;

FARPROC WINAPI LoadFromSystemDirHook(unsigned notification, DelayLoadInfo* import) {
  if (notification != dliNotePreLoadLibrary) return nullptr;

  Library library = LoadLibraryFromSystemDir(WidenBytes(import->szDll));
  if (library) return reinterpret_cast<FARPROC>(library.release());

  // Given null, the caller would go on to search for the library by its bare name.
  import->dwLastError = GetLastError();
  DelayLoadFailureHook(dliFailLoadLib, import);
}

}  // namespace

FARPROC WINAPI DelayLoadFailureHook(unsigned /*notification*/, DelayLoadInfo* import) {
  if (import->dlp.fImportByName) {
    DebugTrace(L"Load failed in %hs at function %hs", import->szDll, import->dlp.szProcName);
  } else {
    DebugTrace(L"Load failed in %hs at function order:%d", import->szDll, import->dlp.dwOrdinal);
  }
  throw _com_error(static_cast<HRESULT>(kDelayLoadFailure | import->dwLastError), nullptr);
}

}  // namespace lumo

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = lumo::LoadFromSystemDirHook;
PfnDliHook __pfnDliFailureHook2 = lumo::DelayLoadFailureHook;
}
