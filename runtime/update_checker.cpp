#include "runtime/update_checker.h"

#include <windows.h>

#include <shlobj.h>

#include "common/build_settings.h"
#include "common/process.h"
#include "platform/command_line.h"
#include "platform/guard.h"
#include "platform/text.h"

namespace lumo {

bool StartUpdateChecker() {
  wchar_t folder[MAX_PATH] = {};
  const HRESULT found = Guarded(E_FAIL, [&] {  // the shell's library may fail to load
    return SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES_COMMONX86, nullptr, SHGFP_TYPE_CURRENT,
                            folder);
  });
  if (found != S_OK) return false;

  const std::wstring checker = Concat(folder, L"\\Lumo\\Lumo Update\\updchk.exe");
  const ProcessOptions options{.creationFlags = CREATE_NO_WINDOW, .inheritHandles = true};
  return CreateProcessChecked(checker, QuoteArgument(checker), options).has_value();
}

void StartUpdateCheckerOrRedirect() {
  if (!StartUpdateChecker()) StartThroughShell(L"open", DownloadRedirectUrl(), {}, SW_SHOWNORMAL);
}

std::wstring DownloadRedirectUrl() {
  return Concat(L"http://", kRedirectHost, L"/inst-dl-redirect");
}

}  // namespace lumo
