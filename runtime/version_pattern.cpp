#include "runtime/version_pattern.h"

#include "platform/text.h"

namespace lumo {
namespace {

constexpr size_t kMaxPatternLength = 2047;

}  // namespace

bool CompareVersionStrings(std::wstring_view a, std::wstring_view b, VersionMatch match) {
  if (match == VersionMatch::kAtLeast) return a >= b;
  if (!a.starts_with(b)) return false;
  const std::wstring_view rest = a.substr(b.size());
  return match == VersionMatch::kPrefix || rest.empty() || rest == L".0" || rest == L".0.0";
}

bool VersionMatchesPattern(std::wstring_view version, std::wstring_view pattern) {
  if (version.empty() || pattern.size() > kMaxPatternLength) return false;
  if (pattern.empty()) return true;

  const std::wstring_view base = PatternVersion(pattern);
  switch (pattern.back()) {
    case L'+':
      return CompareVersionStrings(version, base, VersionMatch::kAtLeast);
    case L'*':
      return CompareVersionStrings(version, base, VersionMatch::kPrefix);
    default:
      return CompareVersionStrings(version, pattern, VersionMatch::kAtLeast) &&
             CompareVersionStrings(version, UpTo(pattern, L"."), VersionMatch::kPrefix);
  }
}

std::wstring_view PatternVersion(std::wstring_view pattern) {
  const bool hasSuffix = pattern.ends_with(L'+') || pattern.ends_with(L'*');
  return pattern.substr(0, pattern.size() - (hasSuffix ? 1 : 0));
}

}  // namespace lumo
