#include "tools/installer/command_queue.h"

namespace lumo::standin {
namespace {

bool Delete(const wchar_t* path) {
  return DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool Run(const CommandEntry& entry) {
  if (entry.type == kCommandDel) return Delete(entry.target);
  if (entry.type != kCommandCopy) return true;
  // Never in place: what is there may be a hard link that other machines share.
  return Delete(entry.target) && CopyFileW(entry.source, entry.target, /*bFailIfExists=*/TRUE);
}

}  // namespace

CommandQueue::CommandQueue(int capacity)
    : slots_(static_cast<size_t>(capacity)),
      buffer_{.reserved = 0, .capacity = capacity, .count = 0, .entries = slots_.data()} {}

CommandQueue::~CommandQueue() {
  for (const CommandEntry& entry : entries()) {
    LocalFree(entry.source);
    LocalFree(entry.target);
  }
}

std::span<const CommandEntry> CommandQueue::entries() const {
  return std::span(slots_).first(static_cast<size_t>(buffer_.count));
}

bool CommandQueue::CarryOut() const {
  bool ok = true;
  for (const CommandEntry& entry : entries()) ok &= Run(entry) || entry.optional;
  return ok;
}

}  // namespace lumo::standin
