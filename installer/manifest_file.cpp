#include "installer/manifest_file.h"

#include <cstdio>

#include "installer/install_settings.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace lumo {
namespace {

// In text mode, so that a line's end counts as one byte.
ManifestText ReadManifest(const std::wstring& path) {
  const Stream file(_wfopen(path.c_str(), L"r"));
  if (!file) return {};
  std::string bytes(kMaxManifestBytes, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  return {.text = ToWide(bytes, Encoding::kAnsi), .wasCut = std::fgetc(file.get()) != EOF};
}

}  // namespace

Selection SelectManifestEntry(const std::wstring& path, std::wstring_view versionKey,
                              std::wstring_view gxRequirement) {
  return SelectEntry(ReadManifest(path), {versionKey, gxRequirement, PreferredInstallerType()});
}

}  // namespace lumo
