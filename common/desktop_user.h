// Primary tokens of the user at the desktop, for an installer that runs as someone else. Each
// function that gives an empty token has logged the step that failed.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "platform/handles.h"

namespace lumo {

// Nothing when no session is attached to the console.
std::optional<DWORD> GetConsoleSessionId();

// The session user's token, which only LocalSystem may have. Logs nothing.
UniqueHandle QueryConsoleUserToken(DWORD session);

// The token of the desktop shell's process. Failures are logged under the caller's name.
UniqueHandle GetShellUserToken(std::wstring_view caller);

// From the desktop shell.
UniqueHandle GetCurrentUserHandle();
// From the console session.
UniqueHandle GetCurrentUserHandle2();
// From the first of the two that answers.
UniqueHandle GetDesktopUserToken();

}  // namespace lumo
