#pragma once

namespace lumo {

// Switches a privilege of the process's token on or off. Only a failure is logged.
bool EnablePrivilege(const wchar_t* name, bool enable);

}  // namespace lumo
