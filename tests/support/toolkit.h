// Talking to the stand-in dplcore.dll, whose source explains both texts.
#pragma once

#include <windows.h>

#include <string>

#include "platform/environment.h"

namespace lumo {

inline void SetToolkitAnswer(const wchar_t* answer) {
  SetEnvironmentVariableW(L"LUMO_TOOLKIT_ANSWER", answer);
}

// The operations that were called since the last time: "2" is the question.
inline std::wstring TakeToolkitCalls() {
  const std::wstring calls = ReadEnvironment(L"LUMO_TOOLKIT_CALLS").value_or(L"");
  SetEnvironmentVariableW(L"LUMO_TOOLKIT_CALLS", nullptr);
  return calls;
}

}  // namespace lumo
