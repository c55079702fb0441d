#include "registration/command_buffer.h"

#include <new>

#include "common/registration_log.h"
#include "platform/handles.h"
#include "platform/text.h"
#include "registration/file_paths.h"
#include "runtime/file_version.h"

namespace lumo {
namespace {

std::wstring_view LogWord(uint32_t type) {
  constexpr std::wstring_view kWords[] = {L"NOOP ", L"COPY ", L"DEL ", L"PROMPT_FORCE_INSTALL ",
                                          L"QUERY "};
  return kWords[type < std::size(kWords) ? type : 0];
}

std::wstring Describe(const Command& command) {
  return Concat(LogWord(command.type), command.source ? *command.source + L" to " : L"",
                command.target.value_or(L""),
                command.optional == Necessity::kRequired ? L"" : L" (optional)");
}

// From Windows' own heap, so that the installer can free it whichever C runtime it uses.
LocalMemory<wchar_t*> CopyForInstaller(const std::optional<std::wstring>& path) {
  if (!path) return {};
  LocalMemory<wchar_t*> copy(
      static_cast<wchar_t*>(LocalAlloc(LMEM_ZEROINIT, (path->size() + 1) * sizeof(wchar_t))));
  if (!copy) throw std::bad_alloc();
  path->copy(copy.get(), path->size());
  return copy;
}

bool HasRoom(const CommandBuffer& commands) {
  return commands.entries && commands.count >= 0 && commands.count < commands.capacity;
}

}  // namespace

void AddCommand(CommandBuffer* commands, const Command& command) {
  if (!commands) return WriteDeployRegLog(L"  NULL command buffer. Skip commands.");
  if (!HasRoom(*commands)) return WriteDeployRegLog(L"  We can't store any more commands");

  auto source = CopyForInstaller(command.source);
  auto target = CopyForInstaller(command.target);
  WriteDeployRegLog(L"  adding command:" + Describe(command));
  commands->entries[commands->count++] = {.type = command.type,
                                          .optional = static_cast<uint32_t>(command.optional),
                                          .source = source.release(),
                                          .target = target.release(),
                                          .param1 = command.param1,
                                          .param2 = command.param2,
                                          .queryKind = command.queryKind,
                                          .result = command.result};
}

void AddCopyCommand(CommandBuffer* commands, Necessity optional, const std::wstring& source,
                    const std::wstring& target) {
  if (!isFileExist(source)) return;
  AddCommand(commands,
             {.type = kCommandCopy, .optional = optional, .source = source, .target = target});
}

void AddDeleteCommand(CommandBuffer* commands, Necessity optional, const std::wstring& path) {
  if (!isFileExist(path)) return;
  AddCommand(commands, {.type = kCommandDel, .optional = optional, .target = path});
}

void AddDeleteCommandIfNotNewer(CommandBuffer* commands, Necessity optional,
                                const std::wstring& path, const VersionTriple& version) {
  const auto found = GetFileVersion(path);
  if (!found || *found > version) return;
  WriteDeployRegLog(Format(L"curVersion: %d,%d,%d,Delete File %s version %d,%d,%d", version[0],
                           version[1], version[2], path, (*found)[0], (*found)[1], (*found)[2]));
  AddCommand(commands, {.type = kCommandDel, .optional = optional, .target = path});
}

void AddQueryCommand(CommandBuffer* commands, Necessity optional, uint32_t queryKind,
                     uint32_t result) {
  if (queryKind == 0) return;
  AddCommand(
      commands,
      {.type = kCommandQuery, .optional = optional, .queryKind = queryKind, .result = result});
}

}  // namespace lumo
