#include "runtime/settings.h"

#include "platform/registry.h"

namespace lumo {

int32_t ReadRegistryDword(HKEY root, const std::wstring& subkey, const std::wstring& name) {
  const auto value = RegKey::Open(root, subkey).ReadAsDword(name);
  return value ? static_cast<int32_t>(*value) : -1;
}

}  // namespace lumo
