// The paths that the registration steps build, and their questions about files.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/library.h"

namespace lumo {

// Whether a file or a directory matches the path, which may hold wildcards. A "no" is logged.
bool isFileExist(const std::wstring& path);

// Loads by full path, from the system directory. A failure is logged.
Library LoadSystemLibrary(std::wstring_view name);

// The system directory for this process's bitness; empty on failure.
std::wstring GetSystemDirForArch();

// Where 64-bit Windows keeps its 32-bit programs; empty on failure.
std::wstring Wow64SystemDirectory();

// An empty directory gives an empty path, and never one from the drive's root, where any user may
// put a file.
std::wstring JoinPath(std::wstring_view directory, std::wstring_view name);

// The bin directory of a home. An empty home has none, and gives an empty text.
std::wstring AppendBinDir(std::wstring_view home);

// A toolkit library of that bin directory: the one in "vizadizo" when it exists.
std::wstring GetVIZadizoPath(std::wstring_view bin, std::wstring_view name);

// The folder of that bin directory that holds the plug-in for Mozilla's browsers.
std::wstring GetPluginDirName(std::wstring_view bin);

// False only when the path ends with a backslash and exactly that name.
bool PathNotEndingInName(std::wstring_view path, std::wstring_view name);

// The IMAGE_FILE_MACHINE_ value of a program or library; 0 when it cannot be read.
WORD GetImageMachine(const std::string& image, const std::string& directory);

// Whether a's version is at least b's. A file with a version beats one without.
bool IsFileVersionAtLeast(const std::wstring& a, const std::wstring& b);

}  // namespace lumo
