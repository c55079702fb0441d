// WinInit.Ini, in which the Windows 9x family keeps the renames for its next start.
#pragma once

#include <string>
#include <string_view>

namespace lumo {

// The file's text with `line` in its [Rename] section: right after `previousLine` when the section
// holds that, so that renames keep their order, and else first. Both lines include their ends.
std::string WithRenameLine(std::string text, std::string_view line, std::string_view previousLine);

}  // namespace lumo
