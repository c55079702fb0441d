#include "common/trace.h"

#include <windows.h>

#include <sys/timeb.h>

#include <ctime>
#include <cwchar>
#include <string_view>

namespace lumo {
namespace {

constexpr size_t kLineCapacity = 1024;
constexpr size_t kMaxLineLength = kLineCapacity - 2;  // the newline and the terminator follow
constexpr size_t kTimestampCapacity = 32;
constexpr std::wstring_view kErrorEnding = L"[%08x]";
constexpr std::wstring_view kEllipsis = L"...";

bool IsErrorFormat(std::wstring_view format) {
  return format.size() > kErrorEnding.size() && format.ends_with(kErrorEnding);
}

}  // namespace

void DebugTrace(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  DebugTraceV(format, arguments);
  va_end(arguments);
}

void DebugTraceV(const wchar_t* format, va_list arguments) {
  wchar_t text[kLineCapacity] = {};
  _vsnwprintf_s(text, kLineCapacity, _TRUNCATE, format, arguments);

  wchar_t timestamp[kTimestampCapacity] = {};
  wchar_t line[kLineCapacity] = {};
  const int length =
      _snwprintf_s(line, kMaxLineLength + 1, _TRUNCATE, L"%s P:%04d T:%04d %s%s",
                   FormatTraceTimestamp(timestamp), GetCurrentProcessId(), GetCurrentThreadId(),
                   IsErrorFormat(format) ? L"Error:" : L"", text);
  if (length < 0) kEllipsis.copy(line + kMaxLineLength - kEllipsis.size(), kEllipsis.size());
  line[wcslen(line)] = L'\n';
  OutputDebugStringW(line);
}

const wchar_t* FormatTraceTimestamp(std::span<wchar_t> buffer) {
  __timeb64 now{};
  _ftime64(&now);
  const tm* local = _localtime64(&now.time);  // the C runtime keeps one record per thread
  const size_t length =
      local ? wcsftime(buffer.data(), buffer.size(), L"%b %d %H:%M:%S", local) : 0;

  const std::span rest = buffer.subspan(length);
  if (length > 0 && rest.size() >= sizeof ".000") {
    _snwprintf_s(rest.data(), rest.size(), _TRUNCATE, L".%03d", now.millitm);
  }
  return buffer.data();
}

}  // namespace lumo
