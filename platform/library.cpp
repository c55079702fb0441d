#include "platform/library.h"

#include "platform/paths.h"
#include "platform/text_buffer.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;  // placed by the linker

namespace lumo {

HMODULE ThisModule() {
  return reinterpret_cast<HMODULE>(&__ImageBase);
}

Library GetOwnModuleHandle() {
  Library module;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<const wchar_t*>(&GetOwnModuleHandle), module.put());
  return module;
}

std::optional<std::wstring> ModulePath(HMODULE module) {
  return QueryText(kLongPathCapacity, [&](wchar_t* buffer, DWORD capacity) {
    return GetModuleFileNameW(module, buffer, capacity);
  });
}

std::wstring LoadResourceString(UINT id) {
  // With a capacity of 0, LoadStringW points at the resource instead of copying it.
  const wchar_t* text = nullptr;
  const int length = LoadStringW(ThisModule(), id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

}  // namespace lumo
