#pragma once

#include <windows.h>

namespace lumo {

// The headers of a loaded module.
class Image {
 public:
  explicit Image(HMODULE module) : base_(reinterpret_cast<char*>(module)) {}

  template <typename T>
  T* At(size_t offset) const {
    return reinterpret_cast<T*>(base_ + offset);
  }

  const IMAGE_NT_HEADERS& headers() const {
    return *At<IMAGE_NT_HEADERS>(static_cast<size_t>(At<IMAGE_DOS_HEADER>(0)->e_lfanew));
  }

  const IMAGE_EXPORT_DIRECTORY& exports() const {
    return *At<IMAGE_EXPORT_DIRECTORY>(Directory(IMAGE_DIRECTORY_ENTRY_EXPORT));
  }

  // One record per library, up to one without a name.
  const IMAGE_IMPORT_DESCRIPTOR* imports() const {
    return At<IMAGE_IMPORT_DESCRIPTOR>(Directory(IMAGE_DIRECTORY_ENTRY_IMPORT));
  }

 private:
  DWORD Directory(int entry) const {
    return headers().OptionalHeader.DataDirectory[entry].VirtualAddress;
  }

  char* base_;
};

}  // namespace lumo
