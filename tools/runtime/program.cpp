// Stands in for every program of a runtime.
#include <windows.h>

#include "tools/runtime/calls.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, char*, int) {
  return static_cast<int>(lumo::standin::Serve(GetCommandLineW(), EXIT_SUCCESS));
}
