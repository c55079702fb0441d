#include "common/registration_log.h"

#include <fcntl.h>
#include <io.h>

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

// The installer may run elevated, and the temporary directory is the user's: the name could be
// another name of any file on the disk, or a link to one. So the log is only ever a plain file of
// its own, which no one else may write to or swap while it is open.
Stream OpenLogFile(const std::wstring& path) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ,
                                nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || GetFileType(file.get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
      info.nNumberOfLinks != 1) {
    return {};
  }

  const int descriptor =
      _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_APPEND | _O_TEXT);
  if (descriptor == -1) return {};
  [[maybe_unused]] const HANDLE ownedByDescriptor = file.release();
  Stream stream(_wfdopen(descriptor, L"a+"));
  if (!stream) _close(descriptor);
  return stream;
}

}  // namespace

void EnableDeployRegLog() {
  _wputenv(Concat(kSwitch, L"=1").c_str());
}

bool OpenDeployRegLog() {
  if (!IsEnvironmentSet(kSwitch)) return false;
  if (g_log) return true;
  if (const auto directory = TempDirectory()) {
    g_log = OpenLogFile(*directory + kFileName);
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
