#include "common/trace.h"

#include <windows.h>

#include <comdef.h>
#include <gmock/gmock.h>
#include <shlobj.h>

#include "tests/support/trace_capture.h"

namespace lumo {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::MatchesRegex;

TEST(Trace, StampsMarksAndCutsItsLines) {
  const std::string head = R"(\w\w\w \d\d \d\d:\d\d:\d\d\.\d\d\d P:\d\d\d\d+ T:\d\d\d\d+ )";
  const TraceCapture trace;
  DebugTrace(L"Error:%08x in %s", 5, L"call");
  DebugTrace(L"call [%08x]", 5);
  DebugTrace(L"%s", std::wstring(2000, L'x').c_str());

  EXPECT_THAT(trace.lines(), ElementsAre(MatchesRegex(head + "Error:00000005 in call\n"),
                                         MatchesRegex(head + "Error:call \\[00000005\\]\n"),
                                         AllOf(EndsWith("xx...\n"), testing::SizeIs(1023))));
}

TEST(DelayLoad, LooksOnlyInTheSystemDirectoryAndThrowsWhenItFails) {
  const TraceCapture trace;
  SWAP_IMPORT(LoadLibraryW, [](const wchar_t* path) -> HMODULE {
    EXPECT_STRCASEEQ(ToNarrow(path, Encoding::kUtf8).c_str(), "C:\\windows\\system32\\shell32.dll");
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  });

  try {
    IsUserAnAdmin();
    ADD_FAILURE() << "the call was bound";
  } catch (const _com_error& error) {
    EXPECT_EQ(static_cast<DWORD>(error.Error()), 0x806D007F);
  }
  EXPECT_THAT(trace.lines(),
              ElementsAre(EndsWith("Load failed in shell32.dll at function IsUserAnAdmin\n")));
}

}  // namespace
}  // namespace lumo
