#include "common/modules.h"

#include "common/file_checks.h"
#include "platform/text.h"

namespace lumo {

Library LoadLibraryFromSystemDir(std::wstring_view name) {
  const auto directory = SystemDirectory();
  if (!directory) return {};
  const std::wstring path = Concat(*directory, L"\\", name);
  return Library(path.size() < MAX_PATH ? LoadLibraryW(path.c_str()) : nullptr);
}

std::optional<std::wstring> GetModuleDirectory(const wchar_t* moduleName, PathForm form) {
  const HMODULE module = GetModuleHandleW(moduleName);
  auto path = module ? ModulePath(module) : std::nullopt;
  if (path) path = ConvertPath(*path, form);
  if (!path) return std::nullopt;

  PathParts parts = SplitPath(*path);
  if (parts.directory.size() > 1) parts.directory.pop_back();
  return parts.drive + parts.directory;
}

}  // namespace lumo
