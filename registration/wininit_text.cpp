#include "registration/wininit_text.h"

namespace lumo {

std::string WithRenameLine(std::string text, std::string_view line, std::string_view previousLine) {
  constexpr std::string_view kHeader = "[Rename]\r\n";
  const size_t header = text.find(kHeader);
  if (header == std::string::npos) {
    if (!text.empty() && !text.ends_with('\n')) text += "\r\n";
    return text.append(kHeader).append(line);
  }

  const size_t section = header + kHeader.size();
  const size_t previous = text.find(previousLine, section);
  return text.insert(previous == std::string::npos ? section : previous + previousLine.size(),
                     line);
}

}  // namespace lumo
