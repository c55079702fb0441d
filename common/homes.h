// Where the registry says that a runtime, a plug-in or a browser is installed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "platform/result.h"

namespace lumo {

// A directory as the registry gives it. One that is empty or not a full path counts as missing,
// with ERROR_INVALID_DATA: what lies below it would be looked for from the current drive's root or
// directory, where any user may create folders. Every directory value is read through this.
Result<std::wstring> AsDirectory(Result<std::wstring> value);

// The home of that plug-in version's runtime; nothing unless it exists on disk.
std::optional<std::wstring> GetPluginHomePath(std::wstring_view version, PathForm form);

// Whether both the launcher and the VM are below that home, which must be a full path.
bool HasRuntimeFiles(const std::wstring& home);

// Whether the runtime's key names a home that has them.
bool IsRuntimeHomeValid(std::wstring_view version);

enum class MozillaBrowser { kSuite, kFirefox };

// The browser's key below HKEY_LOCAL_MACHINE.
std::wstring MozillaBrowserKey(MozillaBrowser browser);

// The "plugins" folder of the browser's current version, whether or not it exists.
std::optional<std::wstring> GetMozillaPluginsDir(MozillaBrowser browser);

// Whether a Web Start launcher of the other bitness sits in Windows' system directories.
bool IsSystemLumowsPresent();

}  // namespace lumo
