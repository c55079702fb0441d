// Deploy.launchApp, and the reading of the page's object that describes the launch. Every read here
// may run the page's script.
#include <algorithm>
#include <map>
#include <vector>

#include "plugin/npdeployLumo1/scriptable_plugin_object.h"
#include "runtime/launch.h"

namespace lumo {
namespace {

using StringMap = std::map<std::wstring, std::wstring>;

// An array is read one index at a time, and its length costs the page nothing.
constexpr int32_t kMaxArrayLength = 65'536;

void ReadStringProperties(NPP npp, NPObject* object, StringMap& properties) {
  NPIdentifier* identifiers = nullptr;
  uint32_t count = 0;
  if (!NPN_Enumerate(npp, object, &identifiers, &count)) return;
  const BrowserMemory<NPIdentifier> owner(identifiers);

  for (const NPIdentifier identifier : std::span(identifiers, count)) {
    const BrowserMemory<char> name(NPN_UTF8FromIdentifier(identifier));
    if (!name) continue;  // an index
    const auto value = ReadProperty(npp, object, identifier);
    if (value && IsString(value->get())) {
      properties.try_emplace(Utf8ToBstr(name.get()), NPVariantToBstr(value->get()));
    }
  }
}

// False when the array is too long to be read.
bool ReadStringArray(NPP npp, NPObject* array, std::vector<std::wstring>& strings) {
  const auto lengthValue = ReadProperty(npp, array, "length");
  const int32_t length = lengthValue ? AsWholeNumber(lengthValue->get()).value_or(0) : 0;
  if (length > kMaxArrayLength) return false;

  // From the end, so what is kept after a failed read is the array's tail.
  for (int32_t remaining = length; remaining > 0; --remaining) {
    const auto element = ReadProperty(npp, array, NPN_GetIntIdentifier(remaining - 1));
    if (!element) break;
    if (IsString(element->get())) strings.push_back(NPVariantToBstr(element->get()));
  }
  std::ranges::reverse(strings);
  return true;
}

// Null unless the property can be read and is an object.
ObjectRef ReadObjectProperty(NPP npp, NPObject* object, const char* name) {
  const auto value = ReadProperty(npp, object, name);
  return Retain(value ? AsObject(value->get()) : nullptr);
}

// False when an array is too long to be read.
bool ReadLaunchParams(NPP npp, NPObject* launch, StringMap& launchMap, LaunchParams& params) {
  ReadStringProperties(npp, launch, launchMap);
  if (const ObjectRef object = ReadObjectProperty(npp, launch, "params")) {
    params.hasParams = true;
    ReadStringProperties(npp, object.get(), params.params);
  }
  const auto readArray = [&](const char* name, bool& isGiven, std::vector<std::wstring>& strings) {
    const ObjectRef array = ReadObjectProperty(npp, launch, name);
    isGiven = static_cast<bool>(array);
    return !array || ReadStringArray(npp, array.get(), strings);
  };
  return readArray("vmargs", params.hasVmArgs, params.vmargs) &&
         readArray("appargs", params.hasAppArgs, params.appargs);
}

std::optional<std::wstring_view> Find(const StringMap& map, const wchar_t* name) {
  const auto entry = map.find(name);
  if (entry == map.end()) return std::nullopt;
  return entry->second;
}

}  // namespace

ScriptResult ScriptablePluginObject::LaunchApp(Arguments arguments) {
  NPObject* launch = arguments.size() == 1 ? AsObject(arguments[0]) : nullptr;
  StringMap launchMap;
  LaunchParams params;
  if (!launch || !ReadLaunchParams(npp(), launch, launchMap, params)) return Variant::Int32(0);

  const LaunchResult result =
      LaunchWithLaunchFile(Find(launchMap, L"url"), GetDocumentURL(),
                           Find(launchMap, L"jnlp_content").value_or(L""), params);
  return Variant::Int32(result == LaunchResult::kStarted);
}

std::wstring ScriptablePluginObject::GetDocumentURL() const {
  for (const char* name : {"URL", "documentURI"}) {
    const auto address = ReadDocumentProperty(npp(), instance(), name);
    if (!address) break;
    if (IsString(address->get())) return NPVariantToBstr(address->get());
  }
  return {};
}

}  // namespace lumo
