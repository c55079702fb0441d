// What this build is called, and what an installed runtime consists of.
#pragma once

namespace lumo {

inline constexpr wchar_t kPluginVersion[] = L"11.121.0";

// Files below a runtime's home.
inline constexpr wchar_t kBinDirectory[] = L"\\bin";
inline constexpr wchar_t kLauncherFile[] = L"\\bin\\lumo.exe";
inline constexpr wchar_t kVmFile[] = L"\\bin\\q5vm\\rvm.dll";

// Files in a runtime's bin directory.
inline constexpr wchar_t kDeployCoreName[] = L"dplcore.dll";
inline constexpr wchar_t kIEPluginName[] = L"lp2iexp.dll";
inline constexpr wchar_t kPluginLauncherName[] = L"lp2launcher.exe";
inline constexpr wchar_t kWebStartName[] = L"lumows.exe";

// The class in lib\dplcore.jar that lumow.exe runs as the control panel.
inline constexpr wchar_t kControlPanelClass[] = L"com.talvane.deploy.panel.ControlPanel";

}  // namespace lumo
