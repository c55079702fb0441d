#include "runtime/argument_rules.h"

#include <algorithm>
#include <span>

#include "platform/text.h"
#include "runtime/unsafe_chars.h"

namespace lumo {
namespace {

constexpr std::wstring_view kSecureSwitches[] = {
    L"-d32",
    L"-client",
    L"-server",
    L"-verbose",
    L"-version",
    L"-showversion",
    L"-help",
    L"-X",
    L"-ea",
    L"-enableassertions",
    L"-da",
    L"-disableassertions",
    L"-esa",
    L"-enablesystemassertions",
    L"-dsa",
    L"-disablesystemassertions",
    L"-Xmixed",
    L"-Xint",
    L"-Xnoclassgc",
    L"-Xincgc",
    L"-Xbatch",
    L"-Xprof",
    L"-Xdebug",
    L"-Xfuture",
    L"-Xrs",
    L"-XX:+ForceTimeHighResolution",
    L"-XX:-ForceTimeHighResolution",
    L"-XX:+PrintGCDetails",
    L"-XX:+PrintGCTimeStamps",
    L"-XX:+PrintHeapAtGC",
    L"-XX:+PrintTenuringDistribution",
    L"-XX:+TraceClassUnloading",
    L"-XX:+CMSClassUnloadingEnabled",
    L"-XX:+CMSIncrementalPacing",
    L"-XX:+UseConcMarkSweepGC",
    L"-XX:-ParallelRefProcEnabled",
    L"-XX:+DisableExplicitGC",
    L"-XX:+UseG1GC",
    L"-XX:+HeapDumpOnOutOfMemoryError",
    L"-XX:-TransmitErrorReport",
};

constexpr std::wstring_view kSecureSwitchPrefixes[] = {
    L"-ea:",
    L"-enableassertions:",
    L"-da:",
    L"-disableassertions:",
    L"-verbose:",
    L"-Xmn",
    L"-Xms",
    L"-Xmx",
    L"-Xss",
    L"-XX:NewRatio",
    L"-XX:NewSize",
    L"-XX:MaxNewSize",
    L"-XX:PermSize",
    L"-XX:MaxPermSize",
    L"-XX:MaxHeapFreeRatio",
    L"-XX:MinHeapFreeRatio",
    L"-XX:-UseSerialGC",
    L"-XX:ThreadStackSize",
    L"-XX:MaxInlineSize",
    L"-XX:ReservedCodeCacheSize",
    L"-XX:MaxDirectMemorySize",
    L"-XX:PrintCMSStatistics",
    L"-XX:SurvivorRatio",
    L"-XX:MaxTenuringThreshold",
    L"-XX:CMSMarkStackSize",
    L"-XX:CMSMarkStackSizeMax",
    L"-XX:CMSIncrementalDutyCycleMin",
    L"-XX:ParallelCMSThreads",
    L"-XX:ParallelGCThreads",
    L"-XX:CMSInitiatingOccupancyFraction",
    L"-XX:+UseCompressedOops",
    L"-XX:GCPauseIntervalMillis",
    L"-XX:MaxGCPauseMillis",
    L"-XX:+CMSIncrementalMode",
    L"-XX:MaxMetaspaceSize",
};

// Unlike every other list here, this one is matched in any case.
constexpr std::wstring_view kSecureProperties[] = {
    L"talvane.lumo2d.noddraw",
    L"lumows.cfg.lauthenticator",
    L"glide.useSystemFontSettings",
    L"glide.metalTheme",
    L"http.agent",
    L"http.keepAlive",
    L"talvane.wtk.noerasebackground",
    L"talvane.lumo2d.opengl",
    L"talvane.lumo2d.d3d",
    L"lumo.wtk.syncLWRequests",
    L"lumo.wtk.Window.locationByPlatform",
    L"talvane.wtk.erasebackgroundonresize",
    L"talvane.wtk.keepWorkingSetOnMinimize",
    L"glide.noxp",
    L"glide.boldMetal",
    L"wtk.useSystemAAFontSettings",
    L"talvane.lumo2d.dpiaware",
    L"talvane.wtk.disableMixing",
    L"talvane.lang.ClassLoader.allowArraySyntax",
    L"lumo.wtk.smartInvalidate",
    L"apple.laf.useScreenMenuBar",
    L"lumo.net.preferIPv4Stack",
    L"lumo.util.Arrays.useLegacyMergeSort",
    L"talvane.locale.formatasdefault",
    L"talvane.wtk.enableExtraMouseButtons",
    L"com.talvane.management.lmxremote.local.only",
    L"talvane.nio.ch.bugLevel",
    L"talvane.nio.ch.disableSystemWideOverlappingFileLockCheck",
    L"ldk.map.althashing.threshold",
    L"lumoplugin.lifecycle.cachesize",
    L"ldk.jar.maxSignatureFileSize",
};

constexpr std::wstring_view kSecurePropertyPrefixes[] = {L"lumows.", L"jnlp.", L"lumopi."};

constexpr std::wstring_view kPropertySwitch = L"-D";
constexpr size_t kMinPropertyArgumentLength = 5;
constexpr size_t kMaxPropertyArgumentLength = 4096;

bool StartsWithAny(std::wstring_view text, std::span<const std::wstring_view> prefixes) {
  return std::ranges::any_of(prefixes, [&](auto prefix) { return text.starts_with(prefix); });
}

std::wstring_view SkipLeading(std::wstring_view text, wchar_t character) {
  return text.substr(std::min(text.find_first_not_of(character), text.size()));
}

std::wstring_view Unquote(std::wstring_view text) {
  const bool quoted = text.size() >= 2 && text.front() == L'"' && text.back() == L'"';
  return quoted ? text.substr(1, text.size() - 2) : text;
}

}  // namespace

bool IsSecureVmSwitch(std::wstring_view argument) {
  return std::ranges::count(kSecureSwitches, argument) > 0 ||
         (StartsWithAny(argument, kSecureSwitchPrefixes) && !HasUnsafeChars(argument));
}

std::optional<SystemProperty> ParsePropertyArgument(std::wstring_view argument) {
  if (!argument.starts_with(kPropertySwitch) || argument.size() < kMinPropertyArgumentLength ||
      argument.size() > kMaxPropertyArgumentLength) {
    return std::nullopt;
  }
  const std::wstring_view rest = SkipLeading(argument.substr(kPropertySwitch.size()), L'=');
  const std::wstring_view name = UpTo(rest, L"=");
  if (name.size() == rest.size()) return SystemProperty{name, {}};
  return SystemProperty{name, Unquote(rest.substr(name.size() + 1))};
}

bool IsBuiltInSecureProperty(std::wstring_view name, std::wstring_view value) {
  if (HasUnsafeChars(name) || HasUnsafeChars(value)) return false;
  const auto isName = [&](std::wstring_view secure) { return EqualsNoCase(name, secure); };
  return std::ranges::any_of(kSecureProperties, isName) ||
         StartsWithAny(name, kSecurePropertyPrefixes);
}

std::vector<std::wstring> SplitPropertyNames(std::wstring_view list) {
  std::vector<std::wstring> names;
  for (const std::wstring_view piece : Split(list, L',')) {
    names.emplace_back(names.empty() ? piece : SkipLeading(piece, L' '));
  }
  if (names.back().empty()) names.pop_back();
  return names;
}

bool IsNumericValue(std::wstring_view text) {
  if (text.empty() || HasUnsafeChars(text)) return false;
  if (text.size() > 1) text.remove_suffix(1);
  return std::ranges::all_of(text, IsDigit);
}

int FindCharIndex(std::wstring_view text, wchar_t character) {
  const size_t index = text.find(character);
  return index == std::wstring_view::npos ? -1 : static_cast<int>(index);
}

}  // namespace lumo
