// The runtime's named settings. An environment variable of a property's name overrides what is
// stored. Nothing here loads a library or waits, so all of it is safe under the loader lock.
#pragma once

#include <optional>
#include <string>

#include "platform/registry.h"

namespace lumo {

// The user's store decides whether a property exists. Unless the machine's store is older, its
// value wins, and is copied into the user's and the pending store.
std::optional<std::wstring> ReadDeploymentProperty(const std::wstring& name);

// The pending store holds the values that this library has written without the runtime's help.
std::optional<std::wstring> ReadPendingProperty(const std::wstring& name);
bool WritePendingProperty(const std::wstring& name, const std::wstring& value);
RegKey CreatePendingPropertiesKey();

// The properties that hold the user's answer to the expiry of this very build.
std::wstring GetExpirationDecisionName();
std::wstring GetExpirationSuppressionName();
std::wstring GetExpirationTimestampName();
std::wstring GetExpirationTtlName();

// Whether an administrator has installed a rule-set archive.
bool HasDeploymentRuleSet();

}  // namespace lumo
