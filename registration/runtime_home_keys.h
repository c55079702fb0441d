// Tells the shell where the launchers of this process's bitness are.
#pragma once

#include <string>

namespace lumo {

bool SetLumoHomeREGKeys(const std::wstring& home);

bool SetOrUnsetLumoHomeREGKeys(bool set, const std::wstring& home);

}  // namespace lumo
