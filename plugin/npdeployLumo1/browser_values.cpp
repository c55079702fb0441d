#include "plugin/npdeployLumo1/browser_values.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/encoding.h"

namespace lumo {

ObjectRef Retain(NPObject* object) {
  return ObjectRef(object ? NPN_RetainObject(object) : nullptr);
}

Variant::~Variant() {
  if (IsString(variant_) || AsObject(variant_)) NPN_ReleaseVariantValue(&variant_);
}

Variant Variant::Null() {
  return Variant({NPVariantType::kNull, {}});
}

Variant Variant::Bool(bool value) {
  return Variant({NPVariantType::kBool, {.boolValue = value}});
}

Variant Variant::Int32(int32_t value) {
  return Variant({NPVariantType::kInt32, {.intValue = value}});
}

Variant Variant::Object(NPObject* object) {
  ObjectRef reference = Retain(object);
  if (!reference) return Null();
  return Variant({NPVariantType::kObject, {.objectValue = reference.release()}});
}

bool IsString(const NPVariant& variant) {
  return variant.type == NPVariantType::kString;
}

NPObject* AsObject(const NPVariant& variant) {
  return variant.type == NPVariantType::kObject ? variant.value.objectValue : nullptr;
}

bool IsTrue(const NPVariant& variant) {
  return variant.type == NPVariantType::kBool && variant.value.boolValue;
}

std::optional<int32_t> AsInt32(const NPVariant& variant) {
  if (variant.type != NPVariantType::kInt32) return std::nullopt;
  return variant.value.intValue;
}

std::optional<int32_t> AsWholeNumber(const NPVariant& variant) {
  if (variant.type != NPVariantType::kDouble) return AsInt32(variant);
  const double whole = std::trunc(variant.value.doubleValue);
  if (whole >= INT32_MIN && whole <= INT32_MAX) return static_cast<int32_t>(whole);
  return std::nullopt;  // which is where a NaN ends up, too
}

std::wstring Utf8ToBstr(std::string_view utf8) {
  return ToWide(utf8, Encoding::kUtf8);
}

std::wstring NPVariantToBstr(const NPVariant& variant) {
  if (!IsString(variant)) return {};
  const NPString& text = variant.value.stringValue;
  return Utf8ToBstr({text.UTF8Characters, text.UTF8Length});
}

Variant BstrToNPVariant(std::wstring_view text) {
  const std::string utf8 = ToNarrow(text, Encoding::kUtf8);
  const auto length = static_cast<uint32_t>(utf8.size());
  auto* characters = static_cast<char*>(NPN_MemAlloc(length + 1));
  if (!characters) throw std::bad_alloc();
  std::memcpy(characters, utf8.c_str(), length + 1);

  Variant string;
  *string.put() = {NPVariantType::kString, {.stringValue = {characters, length}}};
  return string;
}

ObjectRef GetWindowObject(NPP npp) {
  NPObject* window = nullptr;
  if (NPN_GetValue(npp, NPNVWindowNPObject, &window) != NPERR_NO_ERROR) return {};
  return ObjectRef(window);
}

std::optional<Variant> ReadProperty(NPP npp, NPObject* object, NPIdentifier name) {
  Variant value;
  if (!object || !name || !NPN_GetProperty(npp, object, name, value.put())) return std::nullopt;
  return value;
}

std::optional<Variant> ReadProperty(NPP npp, NPObject* object, const char* name) {
  return ReadProperty(npp, object, NPN_GetStringIdentifier(name));
}

std::optional<Variant> ReadDocumentProperty(NPP npp, InstanceId instance, const char* name) {
  const auto document = ReadProperty(npp, GetWindowObject(npp).get(), "document");
  if (!document || !HasInstance(instance)) return std::nullopt;
  return ReadProperty(npp, AsObject(document->get()), name);
}

std::optional<std::wstring> ReadDocumentOrigin(NPP npp) {
  char* origin = nullptr;
  if (NPN_GetValue(npp, NPNVdocumentOrigin, &origin) != NPERR_NO_ERROR) return std::nullopt;
  const BrowserMemory<char> owner(origin);
  return origin ? Utf8ToBstr(origin) : std::wstring();
}

std::optional<Variant> CallObject(NPP npp, NPObject* object, Arguments arguments) {
  Variant result;
  const auto count = static_cast<uint32_t>(arguments.size());
  if (!NPN_InvokeDefault(npp, object, arguments.data(), count, result.put())) return std::nullopt;
  return result;
}

}  // namespace lumo
