// Registers a Lumo runtime with Windows and the browsers, and removes it again. For installers in
// C or C++, which link the CMake target lumo::registration.
//
// Call elevated, from one thread at a time, with the runtime's files in place and its
// bin\dplcore.dll loaded: that module tells the library which runtime is meant. The runtime's key
// under "Lumo Runtime Environment" is the installer's, to write before it registers and to delete
// before it unregisters.
//
// A step that fails makes the result FALSE and does not stop the others. LumoDeployReg.log in the
// temporary directory names each step with its outcome.
#pragma once

#include <windows.h>

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kInstallHintsVersion = 4 };

// For InstallHints.ForceInstall. Any other value leaves the machine's web switch as it is.
enum { kForceWebEnabled = 1, kForceWebDisabled = 2 };

// For InstallHints.InstallType. Any other value asks for an ordinary run.
enum {
  // The log stays off unless LUMO_REGDEPLOY_DEBUG is set. Unregistering leaves the control-panel
  // applet alone and restores no earlier Web Start.
  kInstallTypeOne = 1,
  // RegisterDeployEx registers nothing, and only runs the queries that the hints select.
  kInstallTypeQuery = 2,
};

// A field counts only when `version` knows it and `cbSize` covers it, along with its argument.
typedef struct InstallHints {
  uint32_t cbSize;
  uint32_t version;
  uint32_t reserved;

  // Since version 2.
  uint32_t ForceInstall;
  uint32_t SecurityLevel;  // 1 to 4 for the control panel to set, or 0

  // Since version 3.
  uint32_t InstallType;

  // Since version 4: the queries, each selected by any value but 0, and their arguments.
  uint32_t UserWebLumoStatus;
  uint32_t UserPreviousDecisionsExist;
  uint32_t ClearUserPreviousDecisions;
  uint32_t ResetUserPreviousDecisions;
  uint32_t SystemConfig;
  uint32_t PreviousDecisionsArgument;
  const wchar_t* SystemConfigText;  // goes onto the control panel's command line as it is; or null
} InstallHints;

typedef enum CommandType {
  kCommandNoop = 0,
  kCommandCopy = 1,                // copy `source` to `target`
  kCommandDel = 2,                 // delete `target`
  kCommandPromptForceInstall = 3,  // never made by this library
  kCommandQuery = 4,               // `result` is the answer to `queryKind`
} CommandType;

typedef enum QueryKind {
  QueryUserWebLumoStatus = 1,
  QueryUserPreviousDecisionsExist = 2,
  QueryClearUserPreviousDecisions = 3,
  QueryResetUserPreviousDecisionsDate = 4,
  QuerySystemConfig = 5,
} QueryKind;

// `source` and `target` are null or belong to the installer, which frees each with LocalFree. That
// holds for every entry below `count`, whatever the call returned.
typedef struct CommandEntry {
  uint32_t type;      // a CommandType
  uint32_t optional;  // 1 when a copy or a deletion may fail, or when a query did
  wchar_t* source;
  wchar_t* target;
  uint64_t param1;
  uint64_t param2;
  uint32_t queryKind;  // a QueryKind, or 0
  uint32_t result;     // the control panel's exit code; all bits set when it did not run
} CommandEntry;

// The library touches no file that may be in use. It appends commands here, which the installer
// carries out in order after the call. One that finds no room is logged and dropped.
typedef struct CommandBuffer {
  uint32_t reserved;
  int32_t capacity;
  int32_t count;
  CommandEntry* entries;  // the installer's array of `capacity` entries
} CommandBuffer;

static_assert(sizeof(InstallHints) == 56 && offsetof(InstallHints, ForceInstall) == 12 &&
                  offsetof(InstallHints, InstallType) == 20 &&
                  offsetof(InstallHints, SystemConfigText) == 48,
              "InstallHints has a fixed layout");
static_assert(sizeof(CommandEntry) == 48 && offsetof(CommandEntry, source) == 8 &&
                  offsetof(CommandEntry, param1) == 24 && offsetof(CommandEntry, queryKind) == 40,
              "CommandEntry has a fixed layout");
static_assert(sizeof(CommandBuffer) == 24 && offsetof(CommandBuffer, count) == 8 &&
                  offsetof(CommandBuffer, entries) == 16,
              "CommandBuffer has a fixed layout");

// `hints` and `commands` may be null. None of the four throws.

// Registers the newest installed runtime. TRUE when every step succeeded, or there is no runtime.
BOOL RegisterDeploy(CommandBuffer* commands);
BOOL RegisterDeployEx(const InstallHints* hints, CommandBuffer* commands);

// Removes this release's registration, and hands it back to the newest runtime that remains. TRUE
// when every step succeeded.
BOOL UnregisterDeploy(CommandBuffer* commands);
BOOL UnRegisterDeployEx(const InstallHints* hints, CommandBuffer* commands);

#ifdef __cplusplus
}
#endif
