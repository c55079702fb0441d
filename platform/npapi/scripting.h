// The scripting records of NPAPI, as a 64-bit Windows browser lays them out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumo {

// One embedded element. Each side keeps its own pointer in it.
struct NPP_t {
  void* pdata;  // the plug-in's
  void* ndata;  // the browser's
};
using NPP = NPP_t*;

// A property's name or index. Equal names have equal identifiers.
using NPIdentifier = void*;

struct NPClass;

struct NPObject {
  NPClass* _class;
  uint32_t referenceCount;
};

// Not terminated.
struct NPString {
  const char* UTF8Characters;
  uint32_t UTF8Length;
};

enum class NPVariantType : int32_t { kVoid, kNull, kBool, kInt32, kDouble, kString, kObject };

struct NPVariant {
  NPVariantType type;
  union {
    bool boolValue;
    int32_t intValue;
    double doubleValue;
    NPString stringValue;
    NPObject* objectValue;
  } value;
};

inline constexpr uint32_t NP_CLASS_STRUCT_VERSION = 3;

struct NPClass {
  uint32_t structVersion;
  NPObject* (*allocate)(NPP, NPClass*);
  void (*deallocate)(NPObject*);
  void (*invalidate)(NPObject*);
  bool (*hasMethod)(NPObject*, NPIdentifier);
  bool (*invoke)(NPObject*, NPIdentifier, const NPVariant* arguments, uint32_t count,
                 NPVariant* result);
  bool (*invokeDefault)(NPObject*, const NPVariant* arguments, uint32_t count, NPVariant* result);
  bool (*hasProperty)(NPObject*, NPIdentifier);
  bool (*getProperty)(NPObject*, NPIdentifier, NPVariant* result);
  bool (*setProperty)(NPObject*, NPIdentifier, const NPVariant* value);
  bool (*removeProperty)(NPObject*, NPIdentifier);
  bool (*enumerate)(NPObject*, NPIdentifier** names, uint32_t* count);
  bool (*construct)(NPObject*, const NPVariant* arguments, uint32_t count, NPVariant* result);
};

static_assert(sizeof(NPP_t) == 16);
static_assert(sizeof(NPObject) == 16 && offsetof(NPObject, referenceCount) == 8);
static_assert(sizeof(NPString) == 16 && offsetof(NPString, UTF8Length) == 8);
static_assert(sizeof(NPVariant) == 24 && offsetof(NPVariant, value) == 8);
static_assert(sizeof(NPClass) == 104 && offsetof(NPClass, allocate) == 8);
static_assert(offsetof(NPClass, invokeDefault) == 48 && offsetof(NPClass, enumerate) == 88);

}  // namespace lumo
