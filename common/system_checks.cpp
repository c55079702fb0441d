#include "common/system_checks.h"

#include <wtsapi32.h>

#include <algorithm>
#include <utility>

#include "common/desktop_user.h"
#include "common/modules.h"
#include "common/registry_names.h"
#include "platform/registry.h"
#include "platform/scope_exit.h"
#include "platform/tokens.h"

namespace lumo {
namespace {

// MinGW's headers lack WTSSessionInfoEx. This is the head of its answer, a WTSINFOEXA.
constexpr auto kSessionInfoEx = static_cast<WTS_INFO_CLASS>(25);
constexpr LONG kSessionLocked = 0;
struct SessionInfoHead {
  DWORD level;
  alignas(8) ULONG sessionId;
  WTS_CONNECTSTATE_CLASS state;
  LONG flags;
};
static_assert(offsetof(SessionInfoHead, flags) == 16);

bool IsNtAtLeast(DWORD major, DWORD minor) {
  const OSVERSIONINFOEXW version = WindowsVersion();
  return version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
         std::pair(version.dwMajorVersion, version.dwMinorVersion) >= std::pair(major, minor);
}

}  // namespace

OSVERSIONINFOEXW WindowsVersion() {
  OSVERSIONINFOEXW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version))) return {};
  return version;
}

bool IsWinNT() {
  return WindowsVersion().dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool IsXPOrLater() {
  static const bool answer =
      WindowsVersion().dwPlatformId > VER_PLATFORM_WIN32_NT || IsNtAtLeast(5, 1);
  return answer;
}

bool IsVistaOrLater() {
  static const bool answer = IsNtAtLeast(6, 0);
  return answer;
}

bool IsVistaRtmWorkstation() {
  static const bool answer = [] {
    const OSVERSIONINFOEXW version = WindowsVersion();
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 6 &&
           version.dwMinorVersion == 0 && version.wServicePackMajor == 0 &&
           version.wProductType == VER_NT_WORKSTATION;
  }();
  return answer;
}

bool IsWin8OrLater() {
  static const bool answer = [] {
    OSVERSIONINFOEXW windows8{};
    windows8.dwOSVersionInfoSize = sizeof windows8;
    windows8.dwMajorVersion = 6;
    windows8.dwMinorVersion = 2;
    ULONGLONG conditions = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
    conditions = VerSetConditionMask(conditions, VER_MINORVERSION, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&windows8, VER_MAJORVERSION | VER_MINORVERSION, conditions) != FALSE;
  }();
  return answer;
}

bool IsNativeAmd64() {
  SYSTEM_INFO system{};
  GetNativeSystemInfo(&system);
  return system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

bool IsWow64() {
  auto* query =
      FindExport<decltype(IsWow64Process)>(GetModuleHandleW(L"kernel32"), "IsWow64Process");
  BOOL answer = FALSE;
  return query && query(GetCurrentProcess(), &answer) && answer;
}

bool IsLowIntegrity() {
  const auto level = QueryOwnToken<TOKEN_MANDATORY_LABEL>(TokenIntegrityLevel);
  if (!level) return false;
  const DWORD count = *GetSidSubAuthorityCount(level->Label.Sid);
  return count > 0 &&
         *GetSidSubAuthority(level->Label.Sid, count - 1) == SECURITY_MANDATORY_LOW_RID;
}

bool IsLocalSystem() {
  static const bool answer = [] {
    const auto user = QueryOwnToken<TOKEN_USER>(TokenUser);
    return user && IsWellKnownSid(user->User.Sid, WinLocalSystemSid);  // S-1-5-18
  }();
  return answer;
}

bool IsNewPluginEnabled(std::wstring_view version) {
  // Opening the key by name would match any letter case.
  const RegKey plugins = RegKey::Open(HKEY_LOCAL_MACHINE, kPluginsKey);
  const SubkeyList versions = plugins.Subkeys();
  const auto found = std::find(versions.begin(), versions.end(), version);
  return found != versions.end() &&
         plugins.OpenSubkey(*found).ReadDword(kUseNewLumoPlugin).value_or(0) == 1;
}

MEMORYSTATUSEX QueryMemoryStatus() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatusEx(&status);
  return status;
}

bool IsWorkstationLocked() {
  return IsWin8OrLater() ? IsConsoleSessionLocked() : IsInputDesktopLocked();
}

bool IsConsoleSessionLocked() {
  const auto session = GetConsoleSessionId();
  const Library library = LoadLibraryFromSystemDir(L"Wtsapi32.dll");
  auto* query = FindExport<decltype(WTSQuerySessionInformationA)>(library.get(),
                                                                  "WTSQuerySessionInformationA");
  auto* freeMemory = FindExport<decltype(WTSFreeMemory)>(library.get(), "WTSFreeMemory");
  if (!session || !query || !freeMemory) return false;

  char* buffer = nullptr;
  DWORD size = 0;
  if (!query(WTS_CURRENT_SERVER_HANDLE, *session, kSessionInfoEx, &buffer, &size) || !buffer) {
    return false;
  }
  const ScopeExit release([&] { freeMemory(buffer); });
  const auto* info = reinterpret_cast<const SessionInfoHead*>(buffer);
  return size >= sizeof *info && info->level == 1 && info->flags == kSessionLocked;
}

bool IsInputDesktopLocked() {
  const Owned<HDESK, CloseDesktop> desktop(
      OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS | DESKTOP_WRITEOBJECTS));
  return !desktop;
}

}  // namespace lumo
