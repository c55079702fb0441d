#include "registration/legacy/ie_options.h"

#include <utility>
#include <vector>

#include "common/product.h"
#include "common/system_checks.h"
#include "platform/encoding.h"
#include "platform/library.h"
#include "platform/text.h"
#include "registration/ie_options_page.h"
#include "registration/legacy/setup_paths.h"
#include "registration/registrar.h"
#include "resources/resource_ids.h"

namespace lumo {
namespace {

std::vector<Replacement> VersionReplacements(const WideVersion& version) {
  return {{L"MAJOR_VERSION", version.major},
          {L"MINOR_VERSION", version.minor},
          {L"MICRO_VERSION", version.micro},
          {L"UPDATE_VERSION", version.update}};
}

std::optional<std::wstring> FindInBin(const std::wstring& home, std::wstring_view file) {
  auto path = PathBelow(home, Concat(L"bin\\", file));
  if (!path || !FileExistsByFind(*path)) return std::nullopt;
  return path;
}

bool RegisterOptionsPage(const WideVersion& version, const std::wstring& deployVersion,
                         const std::wstring& controlPanel) {
  std::vector<Replacement> map = VersionReplacements(version);
  map.push_back({L"DEPLOY_VERSION", deployVersion});
  if (IsVistaOrLater()) return UpdateRegistryFromResource(IDR_LEGACY_IE_OPTIONS, std::move(map));

  AddOptionsPageReplacements(map, controlPanel);
  return UpdateRegistryFromResource(IDR_LEGACY_IE_OPTIONS_XP, std::move(map));
}

}  // namespace

bool RegisterIEOptions(const std::wstring& home, const NarrowVersion& version,
                       std::string_view deployVersion, IEMenuEntry menuEntry) {
  const WideVersion texts = Widen(version);
  const auto dll = ChooseControlPanelDll(texts);
  const auto controlPanel = dll ? FindInBin(home, *dll) : std::nullopt;
  if (!controlPanel) return false;

  const bool registered =
      RegisterOptionsPage(texts, ToWide(deployVersion, Encoding::kAnsi), *controlPanel);
  if (menuEntry == IEMenuEntry::kUnlessStaticVersions && HasLp2SsvLibrary(home)) {
    ApplyScript146();
    return registered;
  }
  return registered && RegisterIEMenu(texts);
}

bool RegisterIEMenu(const WideVersion& version) {
  std::vector<Replacement> map = VersionReplacements(version);
  map.push_back({L"IEMENU_TEXT", LoadResourceString(IDS_IE_MENU_TEXT)});
  return UpdateRegistryFromResource(IDR_LEGACY_IE_MENU, std::move(map));
}

bool ApplyScript146() {
  return UpdateRegistryFromResource(IDR_LEGACY_IE_MENU_REMOVE);
}

bool RegisterDeployVersionScript() {
  const unsigned script =
      IsVistaOrLater() ? IDR_LEGACY_DEPLOY_VERSION : IDR_LEGACY_DEPLOY_VERSION_XP;
  if (!UpdateRegistryFromResource(script, {{L"DEPLOY_VERSION", kPluginVersion}})) return false;
  ApplyScript146();
  return true;
}

bool HasLp2SsvLibrary(const std::wstring& home) {
  return FindInBin(home, L"lp2svsel.dll").has_value();
}

}  // namespace lumo
