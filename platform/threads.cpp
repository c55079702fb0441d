#include "platform/threads.h"

#include <process.h>

#include <memory>
#include <tuple>
#include <utility>

#include "platform/guard.h"
#include "platform/handles.h"
#include "platform/library.h"

namespace lumo {
namespace {

struct ThreadStart {
  Library module;
  std::function<void()> body;
};

HMODULE RunBody(std::unique_ptr<ThreadStart> start) {
  Guarded(start->body);
  return start->module.release();
}

// Ours may be the module's last reference, so no code of the module may run once it is given up.
unsigned WINAPI ThreadMain(void* start) {
  const HMODULE module = RunBody(std::unique_ptr<ThreadStart>(static_cast<ThreadStart*>(start)));
  FreeLibraryAndExitThread(module, 0);
}

}  // namespace

bool StartThread(std::function<void()> body) {
  auto start = std::make_unique<ThreadStart>(ThreadStart{GetOwnModuleHandle(), std::move(body)});
  if (!start->module) return false;

  const UniqueHandle thread(
      reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadMain, start.get(), 0, nullptr)));
  if (thread) std::ignore = start.release();
  return static_cast<bool>(thread);
}

bool WaitDispatchingMessages(HANDLE object) {
  for (;;) {
    const DWORD woken =
        MsgWaitForMultipleObjectsEx(1, &object, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken != WAIT_OBJECT_0 + 1) return woken == WAIT_OBJECT_0;

    MSG message{};
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace lumo
