#pragma once

#include <optional>
#include <string>

namespace lumo {

// Has Windows move the source over the target at its next start, or delete it when there is no
// target. For one thread at a time.
bool MoveFileAtReboot(const std::wstring& source, const std::optional<std::wstring>& target);

}  // namespace lumo
