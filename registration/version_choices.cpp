#include "registration/version_choices.h"

#include "common/dotted_version.h"
#include "common/plugin_ids.h"
#include "common/product.h"
#include "resources/resource_ids.h"

namespace lumo {
namespace {

VersionTriple NumbersOf(std::wstring_view version) {
  VersionTriple numbers{};
  ParseVersionTriple(version, numbers);
  return numbers;
}

// Each family had one interim update, before the first that behaves as today's do.
unsigned ScriptOfUpdate(uint32_t update, uint32_t interim, uint32_t firstCurrent) {
  if (update == interim) return IDR_WEB_START_POLICY_INTERIM;
  return update < firstCurrent ? IDR_WEB_START_POLICY_OLD : IDR_WEB_START_POLICY;
}

}  // namespace

const wchar_t* GetLauncherName(std::wstring_view version, LauncherKind kind) {
  if (kind != LauncherKind::kSecure) return nullptr;
  return NumbersOf(version)[0] < 12 ? kPluginLauncherName : L"lweblauncher.exe";
}

unsigned GetWSBrowserScriptId(std::wstring_view version) {
  const auto [major, minor, micro] = NumbersOf(version);
  if (major >= 12) return IDR_WEB_START_POLICY;
  if (major == 11) return ScriptOfUpdate(minor, 31, 51);
  if (major == 10) return ScriptOfUpdate(minor, 75, 85);
  if (major == 1 && minor == 6) return ScriptOfUpdate(micro, 91, 101);
  return IDR_WEB_START_POLICY_OLD;
}

bool NeedsVersionedPluginKey(std::wstring_view version) {
  return version > L"10.0.0" && version != L"10.1.0" && version != L"10.2.0" &&
         version != L"10.3.0";
}

std::wstring MozillaKeyName(const std::wstring& id, std::wstring_view version) {
  return NeedsVersionedPluginKey(version) ? VersionedId(id, version) : id;
}

}  // namespace lumo
