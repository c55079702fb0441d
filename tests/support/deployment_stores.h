// The registry keys that hold the deployment properties.
#pragma once

#include <windows.h>

#include <string>

#include "common/registry_names.h"
#include "tests/support/machine.h"

namespace lumo {

// Below HKEY_CURRENT_USER.
inline constexpr wchar_t kUserStore[] = L"SOFTWARE\\Velmor\\DeploymentProperties";
inline constexpr wchar_t kPendingStore[] = L"SOFTWARE\\Velmor\\DeploymentProperties\\pending";

inline void PutUserProperty(const std::wstring& name, const std::wstring& value) {
  PutString(HKEY_CURRENT_USER, kUserStore, name, value);
}

inline void ClearDeploymentStores() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kUserStore);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kMachinePropertiesKey);
}

}  // namespace lumo
