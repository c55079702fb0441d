// What the runtime stored for the user, when the last one is removed.
#pragma once

#include <string>

namespace lumo {

// Whose registry is meant when the installer runs as LocalSystem. Any other account means its own.
enum class Account { kInstaller, kDesktopUser };

// Deletes the account's "LumoSoft" key. False only when that was tried and failed.
bool CleanupCommonLumoSoftKey(Account account);

// Deletes the LumoPlugin classes of the machine and of the desktop user. False when the classes of
// either cannot be opened.
bool CleanupUserPluginClassKeys();

// Below both of the user's application-data folders. As LocalSystem, those of the desktop user,
// found and removed as that user, and none without one. Always true.
bool CleanupUserDeploymentFolders();

// Removes the deployment folder if it is empty, and then its two parents if they are. Nothing
// when the base or any of the three is a link.
void RemoveEmptyDeploymentFolders(const std::wstring& base);

}  // namespace lumo
