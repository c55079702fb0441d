// The two ways to a newer runtime: the installed update checker, and the vendor's download page.
#pragma once

#include <string>

namespace lumo {

// True when it was started. It is not waited for.
bool StartUpdateChecker();

// Without an update checker, has the shell open the download page.
void StartUpdateCheckerOrRedirect();

std::wstring DownloadRedirectUrl();

}  // namespace lumo
