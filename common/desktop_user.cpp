#include "common/desktop_user.h"

#include <wtsapi32.h>

#include "common/modules.h"
#include "common/registration_log.h"
#include "platform/text.h"
#include "platform/tokens.h"

namespace lumo {
namespace {

constexpr DWORD kNoSession = 0xFFFFFFFF;
constexpr DWORD kPrimaryTokenAccess = TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE |
                                      TOKEN_ADJUST_DEFAULT | TOKEN_ADJUST_SESSIONID;

UniqueHandle NoToken(std::wstring_view caller, std::wstring_view reason) {
  WriteDeployRegLog(Concat(caller, L": ", reason));
  return {};
}

UniqueHandle DuplicateAsPrimary(const UniqueHandle& token) {
  UniqueHandle primary;
  DuplicateTokenEx(token.get(), kPrimaryTokenAccess, nullptr, SecurityImpersonation, TokenPrimary,
                   primary.put());
  return primary;
}

}  // namespace

std::optional<DWORD> GetConsoleSessionId() {
  const Library kernel = LoadLibraryFromSystemDir(L"kernel32.dll");
  auto* query = FindExport<DWORD WINAPI()>(kernel.get(), "WTSGetActiveConsoleSessionId");
  const DWORD session = query ? query() : kNoSession;
  if (session == kNoSession) return std::nullopt;
  return session;
}

UniqueHandle QueryConsoleUserToken(DWORD session) {
  const Library library = LoadLibraryFromSystemDir(L"Wtsapi32.dll");
  auto* query = FindExport<decltype(WTSQueryUserToken)>(library.get(), "WTSQueryUserToken");
  UniqueHandle token;
  if (!query || !query(session, token.put())) return {};
  return token;
}

UniqueHandle GetShellUserToken(std::wstring_view caller) {
  const auto ownToken = OpenOwnToken(TOKEN_ADJUST_PRIVILEGES);
  if (!ownToken) return NoToken(caller, L"OpenProcessToken failed.");
  const auto quota = FindPrivilege(SE_INCREASE_QUOTA_NAME);
  if (!quota || AdjustPrivilege(ownToken->get(), *quota, true) != ERROR_SUCCESS) {
    return NoToken(caller, L"AdjustTokenPrivileges failed.");
  }

  const HWND shellWindow = GetShellWindow();
  if (!shellWindow) return NoToken(caller, L"No desktop shell is present.");
  DWORD shellId = 0;
  GetWindowThreadProcessId(shellWindow, &shellId);
  if (shellId == 0) return NoToken(caller, L"Unable to get PID of desktop shell.");
  const UniqueHandle shell(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, shellId));
  if (!shell) return NoToken(caller, L"Can't open desktop shell process.");

  UniqueHandle shellToken;
  if (!OpenProcessToken(shell.get(), TOKEN_DUPLICATE, shellToken.put())) {
    return NoToken(caller, L"Can't get process token of desktop shell.");
  }
  UniqueHandle primary = DuplicateAsPrimary(shellToken);
  if (!primary) return NoToken(caller, L"Can't get primary token.");
  return primary;
}

UniqueHandle GetCurrentUserHandle() {
  return GetShellUserToken(L"GetCurrentUserHandle");
}

UniqueHandle GetCurrentUserHandle2() {
  constexpr std::wstring_view kCaller = L"GetCurrentUserHandle2";
  const auto session = GetConsoleSessionId();
  if (!session) return NoToken(kCaller, L"WTSGetActiveConsoleSessionId failed.");
  const UniqueHandle sessionToken = QueryConsoleUserToken(*session);
  if (!sessionToken) return NoToken(kCaller, L"WTSQueryUserToken failed.");
  UniqueHandle primary = DuplicateAsPrimary(sessionToken);
  if (!primary) return NoToken(kCaller, L"DuplicateTokenEx failed.");
  return primary;
}

UniqueHandle GetDesktopUserToken() {
  if (UniqueHandle token = GetCurrentUserHandle()) return token;
  return GetCurrentUserHandle2();
}

}  // namespace lumo
