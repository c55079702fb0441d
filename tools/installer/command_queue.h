#pragma once

#include <span>
#include <vector>

#include "lumo/registration.h"

namespace lumo::standin {

// An installer's side of the command buffer.
class CommandQueue {
 public:
  explicit CommandQueue(int capacity = 64);
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;
  ~CommandQueue();

  CommandBuffer* buffer() { return &buffer_; }
  std::span<const CommandEntry> entries() const;

  // Copies and deletes, in order. False when a command failed that is not optional.
  bool CarryOut() const;

 private:
  std::vector<CommandEntry> slots_;
  CommandBuffer buffer_;
};

}  // namespace lumo::standin
