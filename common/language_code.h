#pragma once

#include <string_view>

namespace lumo {

// The language of the calling thread's locale, such as "de" or "pt_BR"; "en" for an unknown one.
std::string_view GetLocaleLanguageCode();

}  // namespace lumo
