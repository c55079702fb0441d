// Whether this machine and this user can take an install, and the boxes that say why not.
#pragma once

namespace lumo {

// Whether the process's token holds the Administrators group, even if only to deny it.
bool IsAdminGroupMember();
// The same, except that a Windows without accounts makes everyone an administrator.
bool IsUserAdmin();

bool InstallerIsVistaOrLater();
// Whether Windows would offer a standard user to elevate.
bool IsUacEnabled();

bool IsSupportedCpu();
bool HasEnoughMemory();

struct Prerequisites {
  bool admin;  // or able to become one
  bool cpu;
};

Prerequisites CheckPrerequisites();
void ShowPrerequisiteReport(const Prerequisites& met);

// Whether the user acknowledged it.
bool ShowMemoryWarning();

}  // namespace lumo
