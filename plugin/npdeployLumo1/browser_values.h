// Owners for the browser's references and memory, and the reading and making of its variants.
// For the browser's thread only.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/handles.h"
#include "platform/npapi/scripting.h"
#include "plugin/npdeployLumo1/browser_functions.h"
#include "plugin/npdeployLumo1/live_instances.h"

namespace lumo {

// One reference to a script object.
using ObjectRef = Owned<NPObject*, NPN_ReleaseObject>;

// A further reference to the object, which may be null.
ObjectRef Retain(NPObject* object);

// Memory that the browser allocated for the plug-in.
template <typename T>
using BrowserMemory = Owned<T*, NPN_MemFree>;

// Variants that the caller lends for the length of a call.
using Arguments = std::span<const NPVariant>;

// A variant that owns its string or its reference. Void until it is given a value.
class Variant {
 public:
  Variant() = default;
  Variant(Variant&& other) noexcept : variant_(other.release()) {}
  ~Variant();

  static Variant Null();
  static Variant Bool(bool value);
  static Variant Int32(int32_t value);
  // Holds a reference of its own; Null for no object.
  static Variant Object(NPObject* object);

  const NPVariant& get() const { return variant_; }
  // The address through which the browser stores a value into a Void variant.
  NPVariant* put() { return &variant_; }
  [[nodiscard]] NPVariant release() { return std::exchange(variant_, {}); }

 private:
  explicit Variant(const NPVariant& variant) : variant_(variant) {}

  NPVariant variant_{};
};

// A variant is only ever read as the type that it has.
bool IsString(const NPVariant& variant);
NPObject* AsObject(const NPVariant& variant);  // null for any other type
bool IsTrue(const NPVariant& variant);         // false for anything but a Bool
std::optional<int32_t> AsInt32(const NPVariant& variant);
// An Int32, or a Double cut toward zero if it then fits into one.
std::optional<int32_t> AsWholeNumber(const NPVariant& variant);

std::wstring Utf8ToBstr(std::string_view utf8);
// The whole text of a String; empty for any other type.
std::wstring NPVariantToBstr(const NPVariant& variant);
// A String in the browser's memory. Throws std::bad_alloc when the browser has none.
Variant BstrToNPVariant(std::wstring_view text);

// The page's `window`; null when the browser doesn't give it.
ObjectRef GetWindowObject(NPP npp);

// Nothing when there is no object or the read fails. Reading may run the page's script.
std::optional<Variant> ReadProperty(NPP npp, NPObject* object, NPIdentifier name);
std::optional<Variant> ReadProperty(NPP npp, NPObject* object, const char* name);

// A property of window.document, for the instance behind the handle. Nothing when the page closes
// as its document is read.
std::optional<Variant> ReadDocumentProperty(NPP npp, InstanceId instance, const char* name);

// Where the browser says the page comes from, such as "http://host:8080". Unlike the document's
// properties, the page cannot change it. Nothing when the browser cannot tell, as an older one.
std::optional<std::wstring> ReadDocumentOrigin(NPP npp);

// Calls the object as a function. Nothing when the call fails.
std::optional<Variant> CallObject(NPP npp, NPObject* object, Arguments arguments = {});

}  // namespace lumo
