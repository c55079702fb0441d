#include "registration/runtime_keys.h"

#include <algorithm>

#include "common/homes.h"
#include "common/registry_names.h"

namespace lumo {
namespace {

constexpr size_t kVersionCapacity = 256;

}  // namespace

std::optional<std::wstring> GetCurrentLreVersion() {
  return RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey).ReadSz(kCurrentVersion, kVersionCapacity);
}

std::optional<std::wstring> GetLreHome(const std::wstring& version, LreKind kind, size_t capacity) {
  const RegKey versions = RegKey::Open(
      HKEY_LOCAL_MACHINE, kind == LreKind::kDevelopmentKit ? kDevelopmentKitsKey : kRuntimesKey);
  std::optional<std::wstring> home =
      AsDirectory(versions.OpenSubkey(version).ReadSz(kLumoHome, capacity));
  if (home && home->ends_with(L'\\')) {
    home->pop_back();
    versions.OpenSubkey(version, KEY_SET_VALUE).WriteString(kLumoHome, *home);
  }
  return home;
}

std::optional<std::wstring> GetCurrentLreHome() {
  const auto version = GetCurrentLreVersion();
  return version ? GetLreHome(*version, LreKind::kRuntime) : std::nullopt;
}

bool HasRuntimeKeyAtLeast1_6_0_10() {
  return std::ranges::any_of(RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey).Subkeys(),
                             [](const std::wstring& version) { return version >= L"1.6.0_10"; });
}

bool IsVersionArrayAtLeast(std::span<const uint32_t> a, std::span<const uint32_t> b) {
  const auto [partOfA, partOfB] = std::ranges::mismatch(a, b);
  return partOfA == a.end() || partOfB == b.end() || *partOfA > *partOfB;
}

}  // namespace lumo
