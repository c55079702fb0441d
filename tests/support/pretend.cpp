#include "tests/support/pretend.h"

#include <gtest/gtest.h>
#include <wininet.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace lumo {
namespace {

DWORD g_major = 0;
DWORD g_minor = 0;
TOKEN_INFORMATION_CLASS g_pretendedKind;
SID g_pretendedSid;
std::atomic<DWORD> g_quickTimeOut;
std::mutex g_timeOutsLock;
std::map<std::pair<DWORD, DWORD>, DWORD> g_timeOuts;

// The import table's entry is swapped, so the real function must be looked up.
template <typename Function>
Function* Real(const wchar_t* library, const char* name) {
  return FindExport<Function>(GetModuleHandleW(library), name);
}

BOOL WINAPI GetPretendedVersion(OSVERSIONINFOW* version) {
  const BOOL answered = Real<decltype(GetVersionExW)>(L"kernel32", "GetVersionExW")(version);
  version->dwMajorVersion = g_major;
  version->dwMinorVersion = g_minor;
  return answered;
}

BOOL WINAPI GetPretendedToken(HANDLE token, TOKEN_INFORMATION_CLASS kind, void* record, DWORD size,
                              DWORD* needed) {
  const BOOL answered = Real<decltype(GetTokenInformation)>(L"advapi32", "GetTokenInformation")(
      token, kind, record, size, needed);
  if (answered && kind == g_pretendedKind) {
    static_cast<SID_AND_ATTRIBUTES*>(record)->Sid = &g_pretendedSid;
  }
  return answered;
}

ImportSwap PretendSid(TOKEN_INFORMATION_CLASS kind, const SID& sid, HMODULE module) {
  g_pretendedKind = kind;
  g_pretendedSid = sid;
  return {module, "GetTokenInformation", GetPretendedToken};
}

bool IsTimeOut(DWORD option) {
  return option == INTERNET_OPTION_CONNECT_TIMEOUT || option == INTERNET_OPTION_SEND_TIMEOUT ||
         option == INTERNET_OPTION_RECEIVE_TIMEOUT;
}

BOOL WINAPI SetQuickTimeOut(void* internet, DWORD option, void* value, DWORD size) {
  static auto* const real = Real<decltype(InternetSetOptionW)>(L"wininet", "InternetSetOptionW");
  static auto* const query =
      Real<decltype(InternetQueryOptionW)>(L"wininet", "InternetQueryOptionW");
  if (!IsTimeOut(option)) return real(internet, option, value, size);
  DWORD type = 0;
  DWORD typeSize = sizeof type;
  if (query(internet, INTERNET_OPTION_HANDLE_TYPE, &type, &typeSize) && size == sizeof(DWORD)) {
    const std::lock_guard lock(g_timeOutsLock);
    g_timeOuts[{type, option}] = *static_cast<DWORD*>(value);
  }
  DWORD milliseconds = g_quickTimeOut;
  return real(internet, option, &milliseconds, sizeof milliseconds);
}

}  // namespace

ImportSwap PretendWindowsVersion(DWORD major, DWORD minor, HMODULE module) {
  g_major = major;
  g_minor = minor;
  return {module, "GetVersionExW", GetPretendedVersion};
}

ImportSwap PretendIntegrity(DWORD level, HMODULE module) {
  return PretendSid(TokenIntegrityLevel,
                    {SID_REVISION, 1, {SECURITY_MANDATORY_LABEL_AUTHORITY}, {level}}, module);
}

ImportSwap PretendLocalSystem(HMODULE module) {
  return PretendSid(
      TokenUser, {SID_REVISION, 1, {SECURITY_NT_AUTHORITY}, {SECURITY_LOCAL_SYSTEM_RID}}, module);
}

SetOption* QuickTimeOuts(DWORD milliseconds) {
  g_quickTimeOut = milliseconds;
  return SetQuickTimeOut;
}

std::map<std::pair<DWORD, DWORD>, DWORD> TakeTimeOuts() {
  const std::lock_guard lock(g_timeOutsLock);
  return std::exchange(g_timeOuts, {});
}

void BecomeDesktopShell() {
  const HWND window =
      CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE((Real<BOOL WINAPI(HWND)>(L"user32", "SetShellWindow")(window)));
}

}  // namespace lumo
