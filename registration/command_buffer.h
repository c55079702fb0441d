// Appends to the installer's command buffer. A command that meets a null or a full buffer is logged
// and dropped, and its step does not learn of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/dotted_version.h"
#include "lumo/registration.h"

namespace lumo {

// The values of CommandEntry::optional.
enum class Necessity : uint32_t { kRequired = 0, kOptional = 1 };

// A CommandEntry that still owns its paths.
struct Command {
  uint32_t type = kCommandNoop;
  Necessity optional = Necessity::kRequired;
  std::optional<std::wstring> source = {};
  std::optional<std::wstring> target = {};
  uint64_t param1 = 0;
  uint64_t param2 = 0;
  uint32_t queryKind = 0;
  uint32_t result = 0;
};

void AddCommand(CommandBuffer* commands, const Command& command);

// Neither adds anything unless the source, or the file to delete, exists.
void AddCopyCommand(CommandBuffer* commands, Necessity optional, const std::wstring& source,
                    const std::wstring& target);
void AddDeleteCommand(CommandBuffer* commands, Necessity optional, const std::wstring& path);

// Spares a file that is newer than `version`, and one whose version cannot be read.
void AddDeleteCommandIfNotNewer(CommandBuffer* commands, Necessity optional,
                                const std::wstring& path, const VersionTriple& version);

// Adds nothing for kind 0.
void AddQueryCommand(CommandBuffer* commands, Necessity optional, uint32_t queryKind,
                     uint32_t result);

}  // namespace lumo
