#include "registration/registry_edits.h"

#include "common/registration_log.h"

namespace lumo {
namespace {

LSTATUS WriteText(const RegKey& key, const std::wstring& name, const wchar_t* text) {
  if (!key) return key.error();
  return text ? key.WriteString(name, text) : ERROR_INVALID_DATA;
}

}  // namespace

LSTATUS CreateRegKey(HKEY root, const std::wstring& subkey) {
  return RegKey::Create(root, subkey).error();
}

LSTATUS SetRegDword(HKEY root, const std::wstring& subkey, const std::wstring& name, DWORD number,
                    REGSAM access) {
  return RegKey::Create(root, subkey, access).WriteDword(name, number);
}

LSTATUS CreateKeyNameValuePair(HKEY root, const std::wstring& subkey, const std::wstring& name,
                               const wchar_t* text, REGSAM access) {
  const RegKey key = RegKey::Create(root, subkey, access);
  if (!key) WriteDeployRegLog(L"CreateKeyNameValuePair: cannot create: " + subkey);
  return WriteText(key, name, text);
}

LSTATUS SetStringValueInExistingKey(HKEY root, const std::wstring& subkey, const std::wstring& name,
                                    const wchar_t* text) {
  return WriteText(RegKey::Open(root, subkey, kReadWrite), name, text);
}

LSTATUS DeleteSubkey(HKEY root, const std::wstring& subkey, const std::wstring& child) {
  return RegKey::Open(root, subkey, kReadWrite).DeleteSubkey(child);
}

bool DeleteKeyIfEmpty(const RegKey& parent, const std::wstring& subkey) {
  const SubkeyList children = parent.OpenSubkey(subkey, kReadWrite).Subkeys();
  if (children.error != ERROR_SUCCESS) return children.error == ERROR_FILE_NOT_FOUND;
  return children.names.empty() && parent.DeleteSubkey(subkey) == ERROR_SUCCESS;
}

LSTATUS RecurseDeleteKey(HKEY root, const std::wstring& parent, const std::wstring& child,
                         REGSAM access) {
  // The key must know its view, in order to delete its subkeys in the same one.
  const auto view = static_cast<RegView>(access & KEY_WOW64_RES);
  const RegKey key = RegKey::Open(root, parent, access, view);
  if (!key) WriteDeployRegLog(L"RecurseDeleteKey: cannot open: " + parent);
  return key.DeleteTree(child);
}

}  // namespace lumo
