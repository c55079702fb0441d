/*
 * Turns the four version texts into the spellings that registry keys, DLL version resources and
 * class IDs need, and picks the control panel DLL by version. FormatLegacyVersionStrings first
 * asks UpdateCounts whether the update takes part at all, and its answer shapes every text that
 * has an update in it.
 */
#include "registration/legacy/version_texts.h"

#include <cstdlib>

#include "common/product.h"
#include "platform/encoding.h"
#include "platform/text.h"

namespace lumo {
namespace {

constexpr std::wstring_view kRuntimeBuild = L"1.8.0-b00";

// _wtoi stops at the first character that is not a digit, so "21a" gives 21 and an empty text 0.
// The copy supplies the terminating null that a view may lack.
int LeadingNumber(std::wstring_view text) {
  return _wtoi(std::wstring(text).c_str());
}

// An update of "0" or "00" is the same as none, so 1.6.0_00 is written 1.6.0. From a two-digit
// major of 10 on, the update is dropped whatever it says.
bool UpdateCounts(const WideVersion& version) {
  const auto& [major, minor, micro, update] = version;
  if (major.size() == 2 && LeadingNumber(major) >= 10) return false;
  return !update.empty() && update != L"0" && update != L"00";
}

// A file version has no room for a letter, so "21" becomes 210, and "21a" to "21f" 211 to 216.
long long FileVersionUpdate(std::wstring_view update) {
  const wchar_t letter = update.size() > 2 ? update[2] : L'\0';
  return LeadingNumber(update) * 10LL + (letter >= L'a' && letter <= L'f' ? letter - L'a' + 1 : 0);
}

}  // namespace

WideVersion Widen(const NarrowVersion& version) {
  return {ToWide(version.major, Encoding::kAnsi), ToWide(version.minor, Encoding::kAnsi),
          ToWide(version.micro, Encoding::kAnsi), ToWide(version.update, Encoding::kAnsi)};
}

LegacyVersionStrings FormatLegacyVersionStrings(const WideVersion& version) {
  const std::wstring& major = version.major;
  const std::wstring& minor = version.minor;
  const std::wstring& micro = version.micro;
  const std::wstring update = UpdateCounts(version) ? version.update : L"";
  const std::wstring suffix = update.empty() ? L"" : L"_" + update;
  // The letter is lost here, so 1.6.0_21 and 1.6.0_21a share fourPart and classId; only dotted,
  // compact and fileVersion keep them apart.
  const int number = LeadingNumber(update);
  const int build = LeadingNumber(kRuntimeBuild.substr(kRuntimeBuild.find(L'b') + 1));

  const std::wstring triple = Format(L"%s.%s.%s", major, minor, micro);
  return {
      .dotted = triple + suffix,
      .compact = Format(L"%s%s%s", major, minor, micro) + suffix,
      .shortForm = micro == L"0" ? Format(L"%s.%s", major, minor) : triple,
      .fourPart = Format(L"%s.%s.%s.%d", major, minor, micro, number),
      .fileVersion = Format(L"%s.%s.%lld.%d", minor, micro, FileVersionUpdate(update), build),
      .classId = Format(L"{CAFEEFAC-00%s%s-000%s-%04d-ABCDEFFEDCBB}", major, minor, micro, number),
  };
}

// The parts are compared as text, as installers have always had it: a minor of "10" is below "3".
std::optional<std::wstring_view> ChooseControlPanelDll(const WideVersion& version) {
  // The tests run from newest to oldest, and each relies on those above having failed. 1.4.2 gets
  // regkit.dll, while 1.4.1 falls through to ctlpane.dll. 1.3.1_01a gets ctlpane.dll too, but
  // 1.3.1_01 gets nothing, since "01" sorts before "01a".
  const auto& [major, minor, micro, update] = version;
  if (major > L"1" || minor >= L"7") return kDeployCoreName;
  if (minor > L"4" || (minor == L"4" && micro > L"1")) return L"regkit.dll";
  if (minor > L"3" || (minor == L"3" && (micro > L"1" || (micro == L"1" && update >= L"01a")))) {
    return L"ctlpane.dll";
  }
  return std::nullopt;
}

}  // namespace lumo
