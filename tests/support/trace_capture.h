#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/library.h"
#include "tests/support/import_swap.h"

namespace lumo {

// Collects what the test program sends to the debugger's output.
class TraceCapture {
 public:
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  static void WINAPI Hear(const wchar_t* line) {
    lines_.push_back(ToNarrow(line, Encoding::kUtf8));
  }

  static inline std::vector<std::string> lines_;
  const ImportSwap swap_{ThisModule(), "OutputDebugStringW", Hear};
};

}  // namespace lumo
