// The application-data folders, and the settings files below them. The shell's failures are traced.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace lumo {

// When the process runs as LocalSystem, this is the desktop user's.
std::optional<std::wstring> GetLocalAppDataLowPath();
std::optional<std::wstring> GetCommonAppDataPath();
std::optional<std::wstring> GetAppDataPath();

// The user's LocalLow folder, else the roaming one: S_FALSE when that had to be created for it.
HRESULT GetUserPathW(std::wstring& path);
std::optional<std::wstring> GetUserPathChecked();

std::optional<std::wstring> GetSettingsCfgPath();

// The folder that USER_LPI_PROFILE names.
std::optional<std::wstring> GetUserLpiProfile();

// The user's deployment.properties: below USER_LPI_PROFILE when that is set, else below the roaming
// folder when it exists there, else below GetUserPathChecked.
std::wstring GetDeploymentPropertiesPath();

// USERPROFILE, else the Windows directory.
std::wstring GetUserProfileDir();

}  // namespace lumo
