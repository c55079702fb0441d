// Choosing an installer from the manifest. Versions are ordered as text throughout.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace lumo {

enum class InstallerType { kUnspecified, kKernel, kOnline };

// "kernel" and "online", in exactly those letters.
InstallerType InstallerTypeOf(std::wstring_view text);

// Orders versions by their family: the text before the first '_' or '-'.
struct VersionPrefixLess {
  bool operator()(std::wstring_view a, std::wstring_view b) const;
};

// For each family, its security baseline's version and bundle id.
using SecurityBaselineMap = std::map<std::wstring, std::wstring, VersionPrefixLess>;

// Whether a is the greater version, or the same one and alone of the preferred type.
bool IsPreferredVersion(std::wstring_view a, std::wstring_view b, bool aTypeMatch, bool bTypeMatch);

// The address at which the vendor's download service offers that bundle.
std::wstring BundleUrl(std::wstring_view bundleId);

struct ManifestText {
  std::wstring text;
  bool wasCut = false;  // the file goes on
};

struct ManifestQuery {
  std::wstring_view versionKey;  // "1.8+" at least, "1.8*" family, "1.8.0" exact; empty for any
  std::wstring_view gxRequirement = {};
  InstallerType preference = InstallerType::kUnspecified;
};

enum class SelectionResult { kSelected, kWrongRoot, kNoEntry, kGxNotMet };

struct Selection {
  SelectionResult result;
  std::wstring version = {};
  std::wstring url = {};
  std::wstring arguments = {};  // no manifest gives any
  SecurityBaselineMap baselines = {};
};

Selection SelectEntry(const ManifestText& manifest, const ManifestQuery& query);

}  // namespace lumo
