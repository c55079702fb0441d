// The legacy plug-in DLLs in a browser's plugins folder. Every such folder ends in a backslash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

enum class SetupMode {
  kLenient,  // a file in use is deleted or replaced at the next restart
  kStrict,   // a file in use is a failure
};

// Copies the DLLs from the runtime's bin directory; in strict mode, only the "npleg" ones. False
// when one did not arrive and will not at the restart, except that strict mode takes a browser
// without a plugins folder for one that needs nothing. A file that is there is replaced, never
// written into. A plugins folder that is a junction or link is not used, and counts as a failure.
bool CopyLegacyPluginFiles(const std::wstring& home, const std::wstring& folder, SetupMode mode);

enum class FileRemoval {
  kComplete,    // now, or at the next restart
  kIncomplete,  // a file stays
  kRefused,     // strict mode met a file in use, and deleted nothing
};

// Deletes the DLLs: all of them, or those for which FileVersionMatches holds. A plugins folder that
// is a junction or link is not used: incomplete.
FileRemoval DeleteLegacyPluginFiles(const std::wstring& folder,
                                    std::optional<std::wstring_view> wantedVersion, SetupMode mode);

// Whether the file's "FileVersion" text and the wanted one agree in their first five characters.
bool FileVersionMatches(std::wstring_view wanted, const std::wstring& folder,
                        const std::wstring& name);

// Leaves a copy of the source beside the target, to take its place at the next restart.
bool ReplaceFileAtReboot(const std::wstring& source, const std::wstring& target);

}  // namespace lumo
