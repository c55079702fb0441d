#pragma once

#include <string>
#include <vector>

#include "platform/text.h"
#include "tools/installer/command_queue.h"

namespace lumo {

// Each entry as "COPY a to b", "DEL b" or "QUERY kind = result", after "optional " if it is that.
inline std::vector<std::wstring> Queued(const standin::CommandQueue& queue) {
  std::vector<std::wstring> texts;
  for (const CommandEntry& entry : queue.entries()) {
    std::wstring text = entry.optional ? L"optional " : L"";
    if (entry.type == kCommandCopy) text += Concat(L"COPY ", entry.source, L" to ", entry.target);
    if (entry.type == kCommandDel) text += Concat(L"DEL ", entry.target);
    if (entry.type == kCommandQuery)
      text += Format(L"QUERY %d = %d", entry.queryKind, entry.result);
    texts.push_back(text);
  }
  return texts;
}

}  // namespace lumo
