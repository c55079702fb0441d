// Lines for the debugger's output. Nothing here allocates, so exception handlers may trace too.
#pragma once

#include <cstdarg>
#include <span>

namespace lumo {

// Sends one line with the time and the process and thread ids. "%s" takes a wide string, and a
// format that ends in "[%08x]" is marked as an error. A line too long is cut and ends in "...".
void DebugTrace(const wchar_t* format, ...);
void DebugTraceV(const wchar_t* format, va_list arguments);

// Writes the local time as "Jan 05 09:07:03.045", or as much of that as fits, and gives the buffer.
const wchar_t* FormatTraceTimestamp(std::span<wchar_t> buffer);

}  // namespace lumo
