#include "installer/manifest_selection.h"

#include <optional>

#include "common/build_settings.h"
#include "installer/xml_reader.h"
#include "platform/text.h"
#include "runtime/version_pattern.h"

namespace lumo {
namespace {

// Of a version key, a version and an address.
constexpr size_t kMaxTextLength = 2047;

enum class Mode { kAtLeast, kFamily, kExact };

struct Pattern {
  Mode mode;
  std::wstring_view text;
};

Pattern PatternOf(std::wstring_view key) {
  key = key.substr(0, kMaxTextLength);
  if (key.empty() || Contains(key, L"+")) return {Mode::kAtLeast, UpTo(key, L"+")};
  if (Contains(key, L"*")) return {Mode::kFamily, UpTo(key, L"*")};
  return {Mode::kExact, key};
}

struct Entry {
  Entry(const XmlNode& element, const ManifestQuery& query)
      : version(XmlGetAttribute(element, L"version")),
        bundle(XmlGetAttribute(element, L"bundle")),
        url(XmlGetAttribute(element, L"url")),
        gxVersion(XmlGetAttribute(element, L"gxversion").value_or(L"")),
        isBaseline(XmlGetAttribute(element, L"security-baseline") == L"true"),
        typeMatch(InstallerTypeOf(XmlGetAttribute(element, L"type").value_or(L"")) ==
                  query.preference),
        gxFits(query.gxRequirement.empty() ||
               VersionMatchesPattern(gxVersion, query.gxRequirement)) {}

  std::optional<std::wstring_view> version, bundle, url;
  std::wstring_view gxVersion;
  bool isBaseline, typeMatch, gxFits;
};

bool Replaces(const Entry& entry, const std::optional<Entry>& selected, const Pattern& pattern) {
  if (!entry.version || (!entry.bundle && !entry.url)) return false;
  if (pattern.mode == Mode::kExact) return entry.version == pattern.text;
  if (pattern.mode == Mode::kFamily && !entry.version->starts_with(pattern.text)) return false;
  return entry.gxFits && (!selected || IsPreferredVersion(*entry.version, *selected->version,
                                                          entry.typeMatch, selected->typeMatch));
}

// An at-least scan picks the greatest version there is, which may still be too low.
SelectionResult Judge(const std::optional<Entry>& selected, const Pattern& pattern,
                      std::wstring_view gxRequirement) {
  if (pattern.mode == Mode::kAtLeast && !pattern.text.empty()) {
    if (!gxRequirement.empty() &&
        (!selected || PatternVersion(gxRequirement) > selected->gxVersion)) {
      return SelectionResult::kGxNotMet;
    }
    if (selected && pattern.text > *selected->version) return SelectionResult::kNoEntry;
  }
  return selected ? SelectionResult::kSelected : SelectionResult::kNoEntry;
}

}  // namespace

InstallerType InstallerTypeOf(std::wstring_view text) {
  if (text == L"kernel") return InstallerType::kKernel;
  return text == L"online" ? InstallerType::kOnline : InstallerType::kUnspecified;
}

bool VersionPrefixLess::operator()(std::wstring_view a, std::wstring_view b) const {
  return UpTo(a, L"_-") < UpTo(b, L"_-");
}

bool IsPreferredVersion(std::wstring_view a, std::wstring_view b, bool aTypeMatch,
                        bool bTypeMatch) {
  return a == b ? aTypeMatch && !bTypeMatch : a > b;
}

std::wstring BundleUrl(std::wstring_view bundleId) {
  return Concat(L"https://", kDownloadHost, L"/webapps/download/AutoDL?BundleId=", bundleId);
}

Selection SelectEntry(const ManifestText& manifest, const ManifestQuery& query) {
  const XmlDocument document = ParseXml(manifest.text);
  if (!document.root()) return {SelectionResult::kNoEntry};
  if (document.root()->name != L"lumo-deployment-toolkit") return {SelectionResult::kWrongRoot};

  const Pattern pattern = PatternOf(query.versionKey);
  SecurityBaselineMap baselines;
  std::optional<Entry> selected;
  for (const XmlNode* node = document.root()->firstChild;
       (node = XmlFindElement(node, L"lumo")) != nullptr; node = node->next) {
    // A cut start tag may have lost its bundle id or address, or an attribute that replaces them.
    if (manifest.wasCut && node->unfinished) break;
    const Entry entry(*node, query);
    if (entry.isBaseline && entry.version && entry.bundle) {
      baselines.emplace(*entry.version, *entry.bundle);
    }
    if (!Replaces(entry, selected, pattern)) continue;
    selected = entry;
    if (pattern.mode == Mode::kExact && entry.typeMatch && entry.gxFits) break;
  }

  const SelectionResult result = Judge(selected, pattern, query.gxRequirement);
  if (result != SelectionResult::kSelected) return {result};
  const std::wstring url =
      selected->bundle ? BundleUrl(*selected->bundle) : std::wstring(*selected->url);
  return {.result = result,
          .version = std::wstring(selected->version->substr(0, kMaxTextLength)),
          .url = url.substr(0, kMaxTextLength),
          .baselines = std::move(baselines)};
}

}  // namespace lumo
