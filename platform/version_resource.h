#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace lumo {

// The version information of a program or library on disk.
class VersionResource {
 public:
  static Result<VersionResource> Read(const std::wstring& path);

  std::optional<VS_FIXEDFILEINFO> FixedInfo() const;

  // An entry of the string table for US English in code page 1252.
  std::optional<std::wstring> String(std::wstring_view name) const;

 private:
  explicit VersionResource(std::vector<BYTE> block) : block_(std::move(block)) {}

  std::vector<BYTE> block_;
};

}  // namespace lumo
