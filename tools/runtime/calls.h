// What the stand-in runtime's programs and libraries were asked, and how they answer. Both are kept
// on the machine, so they reach every process, whoever started it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/handles.h"

namespace lumo::standin {

struct Call {
  std::wstring file;  // the full path of the program or library
  std::wstring text;  // the command line, or a call such as "RedirectAllStaticVersionKeys(1, 0)"
  DWORD process = 0;
};

// What has been called since this process last asked, oldest first.
std::vector<Call> TakeCalls();

// The same, once there are at least that many. Throws when a minute has gone by.
std::vector<Call> AwaitCalls(size_t count = 1);

// The paths of the libraries that have been loaded since this process last asked.
std::vector<std::wstring> TakeLoads();

// Sets the exit code or the result of the calls with that name, which is a switch ("-sled"), an
// export ("DllRegisterServer"), a file ("lumow.exe") or "*" for any. They are tried in that order.
// Without an answer, a call succeeds: with 0, S_OK or TRUE.
void Answer(const std::wstring& name, DWORD result);

// While this lives, the calls with that name are recorded and then hang.
class [[nodiscard]] Hold {
 public:
  explicit Hold(const std::wstring& name);
  ~Hold() { SetEvent(released_.get()); }

 private:
  UniqueHandle released_;
};

// For the stand-ins themselves. Records a call to this module, and gives its answer.
DWORD Serve(const std::wstring& text, DWORD success);
void RecordLoad();

}  // namespace lumo::standin
