#include "platform/foreign_call.h"

#include <windows.h>

#include <excpt.h>

// The handler's table names its filter in assembly, so the name must not be mangled.
extern "C" LONG LumoHandleAnyException(EXCEPTION_POINTERS* /*exception*/, void* /*frame*/) {
  return EXCEPTION_EXECUTE_HANDLER;
}

namespace lumo::detail {

// GCC has no __try. These macros give the whole function a structured exception handler behind the
// optimiser's back, so it must stay a frame of its own and do nothing but the call.
[[gnu::noinline]] void CallUnderHandler(void (*function)(void*), void* argument) {
  __try1(LumoHandleAnyException);
  function(argument);
  __except1;
}

}  // namespace lumo::detail
