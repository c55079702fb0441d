#include "platform/registry.h"

#include <cstring>

#include "platform/files.h"

namespace lumo {
namespace {

using namespace std::string_view_literals;

bool EndsWithTerminator(const std::string& bytes) {
  return bytes.size() % sizeof(wchar_t) == 0 && bytes.ends_with("\0\0"sv);
}

DWORD NumberOf(const RegValue& value) {
  DWORD number = 0;
  value.bytes.copy(reinterpret_cast<char*>(&number), sizeof number);
  return number;
}

}  // namespace

std::wstring RegValue::AsText() const {
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  return text.substr(0, text.find(L'\0'));
}

RegKey RegKey::Open(HKEY root, const std::wstring& path, REGSAM access, RegView view) {
  RegKey key(view);
  key.error_ =
      RegOpenKeyExW(root, path.c_str(), 0, access | static_cast<REGSAM>(view), key.key_.put());
  return key;
}

RegKey RegKey::Create(HKEY root, const std::wstring& path, REGSAM access, RegView view) {
  RegKey key(view);
  key.error_ =
      RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      access | static_cast<REGSAM>(view), nullptr, key.key_.put(), nullptr);
  return key;
}

RegKey RegKey::OpenSubkey(const std::wstring& path, REGSAM access) const {
  return *this ? Open(get(), path, access, view_) : RegKey(view_, error_);
}

RegKey RegKey::CreateSubkey(const std::wstring& path, REGSAM access) const {
  return *this ? Create(get(), path, access, view_) : RegKey(view_, error_);
}

Result<RegValue> RegKey::ReadValue(const std::wstring& name, size_t maxBytes) const {
  RegValue value{REG_NONE, std::string(maxBytes, '\0')};
  auto size = static_cast<DWORD>(maxBytes);
  const LSTATUS error = *this ? RegQueryValueExW(get(), name.c_str(), nullptr, &value.type,
                                                 reinterpret_cast<BYTE*>(value.bytes.data()), &size)
                              : error_;
  if (error != ERROR_SUCCESS) return Failure{static_cast<DWORD>(error)};
  value.bytes.resize(size);
  return value;
}

Result<std::wstring> RegKey::ReadString(const std::wstring& name, size_t capacity) const {
  const auto value = ReadValue(name, capacity * sizeof(wchar_t));
  if (!value) return Failure{value.error()};
  const bool isString = value->type == REG_SZ || value->type == REG_EXPAND_SZ;
  if (!isString || !EndsWithTerminator(value->bytes)) return Failure{ERROR_INVALID_DATA};
  return value->AsText();
}

Result<std::wstring> RegKey::ReadSz(const std::wstring& name, size_t capacity) const {
  const auto value = ReadValue(name, capacity * sizeof(wchar_t));
  if (!value) return Failure{value.error()};
  if (value->type != REG_SZ) return Failure{ERROR_INVALID_DATA};
  return value->AsText().substr(0, capacity - 1);
}

Result<std::wstring> RegKey::ReadAsText(const std::wstring& name, size_t maxBytes) const {
  const auto value = ReadValue(name, maxBytes);
  if (!value) return Failure{value.error()};
  return value->AsText();
}

Result<DWORD> RegKey::ReadDword(const std::wstring& name) const {
  const auto value = ReadValue(name, sizeof(DWORD));
  if (!value) return Failure{value.error()};
  if (value->type != REG_DWORD || value->bytes.size() != sizeof(DWORD)) {
    return Failure{ERROR_INVALID_DATA};
  }
  return NumberOf(*value);
}

Result<DWORD> RegKey::ReadAsDword(const std::wstring& name) const {
  const auto value = ReadValue(name, sizeof(DWORD));
  if (!value) return Failure{value.error()};
  return NumberOf(*value);
}

SubkeyList RegKey::Subkeys() const {
  SubkeyList list{{}, error_};
  for (DWORD index = 0; list.error == ERROR_SUCCESS; ++index) {
    wchar_t name[kTextCapacity];
    DWORD length = kTextCapacity;
    list.error = RegEnumKeyExW(get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (list.error == ERROR_SUCCESS) list.names.emplace_back(name, length);
  }
  if (list.error == ERROR_NO_MORE_ITEMS) list.error = ERROR_SUCCESS;
  return list;
}

LSTATUS RegKey::WriteValue(const std::wstring& name, const RegValue& value) const {
  if (!*this) return error_;
  return RegSetValueExW(get(), name.c_str(), 0, value.type,
                        reinterpret_cast<const BYTE*>(value.bytes.data()),
                        static_cast<DWORD>(value.bytes.size()));
}

LSTATUS RegKey::WriteString(const std::wstring& name, const std::wstring& text) const {
  return WriteValue(name, {REG_SZ, std::string(BytesOf({text.c_str(), text.size() + 1}))});
}

LSTATUS RegKey::WriteDword(const std::wstring& name, DWORD number) const {
  return WriteValue(name, {REG_DWORD, {reinterpret_cast<const char*>(&number), sizeof number}});
}

LSTATUS RegKey::DeleteValue(const std::wstring& name) const {
  return *this ? RegDeleteValueW(get(), name.c_str()) : error_;
}

LSTATUS RegKey::DeleteSubkey(const std::wstring& name) const {
  if (name.empty()) return ERROR_INVALID_PARAMETER;
  return *this ? RegDeleteKeyExW(get(), name.c_str(), static_cast<REGSAM>(view_), 0) : error_;
}

LSTATUS RegKey::DeleteTree(const std::wstring& name) const {
  if (name.empty()) return ERROR_INVALID_PARAMETER;
  const RegKey key = OpenSubkey(name);
  if (!key) return key.error();
  for (const std::wstring& child : key.Subkeys()) {
    if (const LSTATUS error = key.DeleteTree(child); !IsGone(error)) return error;
  }
  return DeleteSubkey(name);
}

}  // namespace lumo
