#pragma once

#include <string>

namespace lumo {

// Whether the page comes from this machine or from the intranet.
bool IsPageUrlAllowed(const std::wstring& url);

}  // namespace lumo
