// What this build is called, and what an installed runtime consists of.
#pragma once

namespace lumo {

inline constexpr wchar_t kPluginVersion[] = L"11.121.0";

// Files below a runtime's home.
inline constexpr wchar_t kBinDirectory[] = L"\\bin";
inline constexpr wchar_t kLauncherFile[] = L"\\bin\\lumo.exe";
inline constexpr wchar_t kVmFile[] = L"\\bin\\q5vm\\rvm.dll";

}  // namespace lumo
