#include "common/registration_log.h"

#include <cstdio>
#include <cstdlib>

#include "platform/encoding.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace lumo {
namespace {

constexpr wchar_t kSwitch[] = L"LUMO_REGDEPLOY_DEBUG";
constexpr wchar_t kFileName[] = L"LumoDeployReg.log";

// The C runtime outlives this library, so it is the destructor that saves the last lines.
Stream g_log;

bool LogCode(long long code, std::wstring_view message) {
  WriteDeployRegLog(
      Concat(message, code == 0 ? L" OK" : Format(L" FAIL, error code[%I64d]", code)));
  return code == 0;
}

}  // namespace

void EnableDeployRegLog() {
  _wputenv(Concat(kSwitch, L"=1").c_str());
}

bool OpenDeployRegLog() {
  if (!IsEnvironmentSet(kSwitch)) return false;
  if (g_log) return true;
  if (const auto directory = TempDirectory()) {
    g_log.reset(_wfopen((*directory + kFileName).c_str(), L"a+"));
  }
  return static_cast<bool>(g_log);
}

void CloseDeployRegLog() {
  g_log.reset();
}

void WriteDeployRegLog(std::wstring_view message) {
  if (!OpenDeployRegLog()) return;

  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::wstring line =
      Format(L"[%04u/%02u/%02u %02u:%02u:%02u.%03u] %s \n", now.wYear, now.wMonth, now.wDay,
             now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, std::wstring(message));
  // fwprintf would drop the rest of the line at the first character that its locale lacks.
  fputs(ToNarrow(line, Encoding::kAnsi).c_str(), g_log.get());
}

bool LogResult(LONG code, std::wstring_view message) {
  return LogCode(code, message);
}

bool LogResult(DWORD code, std::wstring_view message) {
  return LogCode(code, message);
}

bool LogResult(bool failed, std::wstring_view message) {
  return LogCode(failed ? -1 : 0, message);
}

bool LogOkFail(BOOL result, std::wstring_view message) {
  WriteDeployRegLog(Concat(message, result == TRUE ? L" OK" : L" FAIL"));
  return result == TRUE;
}

}  // namespace lumo
