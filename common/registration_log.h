// LumoDeployReg.log in the temporary directory, which is written only while the environment
// variable LUMO_REGDEPLOY_DEBUG is set. For one thread at a time.
#pragma once

#include <windows.h>

#include <string_view>

namespace lumo {

// Switches the log on for the rest of the process.
void EnableDeployRegLog();

// Whether the log is switched on and open.
bool OpenDeployRegLog();

// The next line opens the log again.
void CloseDeployRegLog();

void WriteDeployRegLog(std::wstring_view message);

// Each logs the message followed by " OK" or " FAIL, error code[N]", and says which: true for OK.
bool LogResult(LONG code, std::wstring_view message);
bool LogResult(DWORD code, std::wstring_view message);
bool LogResult(bool failed, std::wstring_view message);

// Logs the message followed by " OK" or " FAIL", and says which. Only exactly TRUE is OK.
bool LogOkFail(BOOL result, std::wstring_view message);

}  // namespace lumo
