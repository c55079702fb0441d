#include "platform/version_resource.h"

#include <cwchar>

#include "platform/text.h"

namespace lumo {

Result<VersionResource> VersionResource::Read(const std::wstring& path) {
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &unused);
  if (size == 0) return Failure{GetLastError()};

  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return Failure{GetLastError()};
  return VersionResource(std::move(block));
}

std::optional<VS_FIXEDFILEINFO> VersionResource::FixedInfo() const {
  void* info = nullptr;
  UINT size = 0;
  if (!VerQueryValueW(block_.data(), L"\\", &info, &size) || size < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  return *static_cast<const VS_FIXEDFILEINFO*>(info);
}

std::optional<std::wstring> VersionResource::String(std::wstring_view name) const {
  const std::wstring query = Concat(L"\\StringFileInfo\\040904e4\\", name);
  void* value = nullptr;
  UINT capacity = 0;
  if (!VerQueryValueW(block_.data(), query.c_str(), &value, &capacity)) return std::nullopt;

  const auto* text = static_cast<const wchar_t*>(value);
  return std::wstring(text, wcsnlen(text, capacity));
}

}  // namespace lumo
