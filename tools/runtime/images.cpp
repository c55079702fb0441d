#include "tools/runtime/images.h"

// Defines the function that gives the bytes of a file that the build has made.
#define EMBED(function, file)                                                  \
  asm(".section .rdata, \"dr\"\n" #function                                    \
      "Begin:\n"                                                               \
      ".incbin \"" IMAGE_DIRECTORY "/" file "\"\n" #function "End:\n.text\n"); \
  extern "C" const char function##Begin[], function##End[];                    \
  std::string_view function() {                                                \
    return {function##Begin, function##End};                                   \
  }

namespace lumo::standin {

EMBED(ProgramImage, "standin-program.exe")
EMBED(LibraryImage, "standin-library.dll")
EMBED(CoreLibraryImage, "standin-dplcore.dll")

}  // namespace lumo::standin
