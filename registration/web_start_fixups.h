// Has the Web Start launcher of this library's own runtime mend what it has cached. Nothing is
// reported, whatever happens.
#pragma once

namespace lumo {

void FixLumowsPermissions();
void FixLumowsShortcuts();

// Ends every process whose image file is named exactly lp2launcher.exe.
void KillLp2LauncherProcesses();

}  // namespace lumo
