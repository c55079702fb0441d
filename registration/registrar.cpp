#include "registration/registrar.h"

#include <objbase.h>

#include <algorithm>

#include "common/registration_log.h"
#include "platform/encoding.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/scope_exit.h"
#include "platform/text.h"

namespace lumo {
namespace {

// Null for an unknown name.
HKEY RootOf(const ScriptKey& root) {
  const std::pair<const wchar_t*, HKEY> roots[] = {
      {L"HKCR", HKEY_CLASSES_ROOT}, {L"HKCU", HKEY_CURRENT_USER}, {L"HKLM", HKEY_LOCAL_MACHINE}};
  for (const auto& [name, key] : roots) {
    if (EqualsNoCase(root.name, name)) return key;
  }
  return nullptr;
}

bool WritesAnything(const ScriptKey& key) {
  if (key.action != KeyAction::kNoRemove) return key.action != KeyAction::kDelete;
  return !key.values.empty() || std::ranges::any_of(key.subkeys, WritesAnything);
}

LSTATUS Write(const RegKey& key, const ScriptValue& value) {
  const auto* text = std::get_if<std::wstring>(&value.data);
  return text ? key.WriteString(value.name, *text)
              : key.WriteDword(value.name, std::get<uint32_t>(value.data));
}

LSTATUS ApplyKey(const RegKey& parent, const ScriptKey& script);

LSTATUS ApplyContents(const RegKey& key, const ScriptKey& script) {
  if (!key) return key.error();
  for (const ScriptValue& value : script.values) {
    if (const LSTATUS error = Write(key, value)) return error;
  }
  for (const ScriptKey& subkey : script.subkeys) {
    if (const LSTATUS error = ApplyKey(key, subkey)) return error;
  }
  return ERROR_SUCCESS;
}

// Asks for no more than it needs: even an administrator may not write to every key on the way.
REGSAM AccessFor(const ScriptKey& script) {
  return script.values.empty() ? KEY_READ : kReadWrite;
}

LSTATUS ApplyKey(const RegKey& parent, const ScriptKey& script) {
  if (script.action == KeyAction::kForceRemove || script.action == KeyAction::kDelete) {
    if (const LSTATUS error = parent.DeleteTree(script.name); !IsGone(error)) return error;
  }
  if (WritesAnything(script)) {
    return ApplyContents(parent.CreateSubkey(script.name, AccessFor(script)), script);
  }
  const RegKey key = parent.OpenSubkey(script.name);
  return key.error() == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : ApplyContents(key, script);
}

LSTATUS ApplyResource(unsigned id, std::vector<Replacement> replacements) {
  const HMODULE module = ThisModule();
  const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), L"REGISTRY");
  const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  if (!loaded) return ERROR_RESOURCE_NAME_NOT_FOUND;
  const std::string_view bytes(static_cast<const char*>(LockResource(loaded)),
                               SizeofResource(module, resource));

  if (const auto path = ModulePath(module)) {
    replacements.push_back({L"Module", *path});
    replacements.push_back({L"Module_Raw", *path});
  }
  return ApplyRegistryScript(ToWide(bytes, Encoding::kUtf8), replacements);
}

}  // namespace

LSTATUS ApplyRegistryScript(std::wstring_view script, std::span<const Replacement> replacements) {
  const auto roots = ParseRegistryScript(script, replacements);
  if (!roots || !std::ranges::all_of(*roots, RootOf)) return ERROR_INVALID_DATA;
  for (const ScriptKey& root : *roots) {
    const RegKey key = RegKey::Open(RootOf(root), L"", AccessFor(root));
    if (const LSTATUS error = ApplyContents(key, root)) return error;
  }
  return ERROR_SUCCESS;
}

bool UpdateRegistryFromResource(unsigned id, std::vector<Replacement> replacements,
                                OnFailure onFailure) {
  const HRESULT com = CoInitialize(nullptr);
  const ScopeExit leaveCom([com] {
    if (SUCCEEDED(com)) CoUninitialize();
  });

  const LSTATUS error = ApplyResource(id, std::move(replacements));
  if (error == ERROR_SUCCESS) return true;
  const bool ignored = onFailure == OnFailure::kIgnore;
  WriteDeployRegLog(Concat(L"UpdateRegistryFromResource for ", std::to_wstring(id),
                           ignored ? L" FAILED and IGNORED, error code " : L" FAILED, error code ",
                           std::to_wstring(LOWORD(error))));
  return ignored;
}

}  // namespace lumo
