#include "runtime/argument_filter.h"

#include <algorithm>

#include "runtime/argument_rules.h"
#include "runtime/deployment_properties.h"
#include "runtime/unsafe_chars.h"

namespace lumo {
namespace {

const std::vector<std::wstring>& ExtensionList() {
  static const std::vector<std::wstring> names = SplitPropertyNames(
      ReadDeploymentProperty(L"deployment.lumows.secure.properties").value_or(L""));
  return names;
}

}  // namespace

bool IsSecureVmArgument(std::wstring_view argument) {
  if (IsSecureVmSwitch(argument)) return true;
  const auto property = ParsePropertyArgument(argument);
  return property && IsSecureProperty(property->name, property->value);
}

bool IsSecureProperty(std::wstring_view name, std::wstring_view value) {
  if (HasUnsafeChars(name) || HasUnsafeChars(value)) return false;
  return IsBuiltInSecureProperty(name, value) || std::ranges::count(ExtensionList(), name) > 0;
}

}  // namespace lumo
