#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/result.h"

namespace lumo {

// Which of the two registries of 64-bit Windows a key is opened in.
enum class RegView : REGSAM {
  kDefault = 0,  // that of the process
  k64Bit = KEY_WOW64_64KEY,
  k32Bit = KEY_WOW64_32KEY,
};

inline constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;

// A value just as it is stored.
struct RegValue {
  DWORD type = REG_NONE;
  std::string bytes;

  // The bytes as wide text, up to the first terminator or the last whole character.
  std::wstring AsText() const;

  bool operator==(const RegValue&) const = default;
};

struct SubkeyList {
  std::vector<std::wstring> names;  // in the registry's order
  LSTATUS error = ERROR_SUCCESS;    // what cut the list short, if anything did

  auto begin() const { return names.begin(); }
  auto end() const { return names.end(); }
};

// An open registry key, or the error with which it failed to open. Every operation on such a key
// fails with that error, so a chain of calls needs only one check, at its end.
//
// Every read is bounded: a longer value fails with ERROR_MORE_DATA, and a value of the wrong type
// or shape with ERROR_INVALID_DATA. The empty name is that of the key's default value.
class RegKey {
 public:
  // The usual bound of a text, in characters and with its terminator.
  static constexpr size_t kTextCapacity = 2048;

  static RegKey Open(HKEY root, const std::wstring& path, REGSAM access = KEY_READ,
                     RegView view = RegView::kDefault);
  static RegKey Create(HKEY root, const std::wstring& path, REGSAM access = kReadWrite,
                       RegView view = RegView::kDefault);

  // Subkeys are in the view of their parent.
  RegKey OpenSubkey(const std::wstring& path, REGSAM access = KEY_READ) const;
  RegKey CreateSubkey(const std::wstring& path, REGSAM access = kReadWrite) const;

  explicit operator bool() const { return error_ == ERROR_SUCCESS; }
  LSTATUS error() const { return error_; }
  HKEY get() const { return key_.get(); }

  Result<RegValue> ReadValue(const std::wstring& name, size_t maxBytes) const;

  // A REG_SZ or an unexpanded REG_EXPAND_SZ that ends with its terminator.
  Result<std::wstring> ReadString(const std::wstring& name, size_t capacity = kTextCapacity) const;
  // A REG_SZ, with or without its terminator.
  Result<std::wstring> ReadSz(const std::wstring& name, size_t capacity = kTextCapacity) const;
  // A value of any type, taken as text.
  Result<std::wstring> ReadAsText(const std::wstring& name, size_t maxBytes) const;

  // A REG_DWORD.
  Result<DWORD> ReadDword(const std::wstring& name) const;
  // A value of any type and at most four bytes, taken as a number.
  Result<DWORD> ReadAsDword(const std::wstring& name) const;

  SubkeyList Subkeys() const;

  LSTATUS WriteValue(const std::wstring& name, const RegValue& value) const;
  LSTATUS WriteString(const std::wstring& name, const std::wstring& text) const;
  LSTATUS WriteDword(const std::wstring& name, DWORD number) const;

  LSTATUS DeleteValue(const std::wstring& name) const;
  // The empty name, which Windows takes for this key itself, is refused by both.
  LSTATUS DeleteSubkey(const std::wstring& name) const;  // only one without subkeys
  LSTATUS DeleteTree(const std::wstring& name) const;    // with all that is below it

 private:
  explicit RegKey(RegView view, LSTATUS error = ERROR_SUCCESS) : view_(view), error_(error) {}

  Owned<HKEY, RegCloseKey> key_;
  RegView view_;
  LSTATUS error_;
};

// Whether a deletion left nothing behind, because it worked or because nothing was there.
constexpr bool IsGone(LSTATUS deletion) {
  return deletion == ERROR_SUCCESS || deletion == ERROR_FILE_NOT_FOUND;
}

}  // namespace lumo
