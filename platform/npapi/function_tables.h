// The two function tables that an NPAPI browser and its plug-in exchange, as a 64-bit Windows
// browser lays them out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/npapi/scripting.h"

namespace lumo {

inline constexpr uint16_t NP_VERSION_MAJOR = 0;
inline constexpr uint16_t NP_VERSION_MINOR = 27;

enum NPError : int16_t {
  NPERR_NO_ERROR = 0,
  NPERR_GENERIC_ERROR = 1,
  NPERR_INVALID_INSTANCE_ERROR = 2,
  NPERR_INVALID_FUNCTABLE_ERROR = 3,
  NPERR_OUT_OF_MEMORY_ERROR = 5,
  NPERR_INVALID_PLUGIN_ERROR = 6,
  NPERR_INCOMPATIBLE_VERSION_ERROR = 8,
};

// What a browser asks of a plug-in.
enum NPPVariable : int32_t {
  NPPVpluginNameString = 1,
  NPPVpluginDescriptionString = 2,
  NPPVpluginScriptableNPObject = 15,
};

// What a plug-in asks of a browser.
enum NPNVariable : int32_t {
  NPNVWindowNPObject = 15,
  NPNVdocumentOrigin = 22,  // a char* in the browser's memory, such as "http://host:8080"
};

using NPBool = unsigned char;
using NPReason = int16_t;
using NPMIMEType = char*;
using NPRegion = void*;

// Records that are only ever passed on.
struct NPByteRange;
struct NPPrint;
struct NPSavedData;
struct NPStream;

struct NPRect {
  uint16_t top, left, bottom, right;
};

struct NPWindow {
  void* window;  // an HWND
  int32_t x, y;
  uint32_t width, height;
  NPRect clipRect;
  int32_t type;
};

struct NPPluginFuncs {
  uint16_t size;
  uint16_t version;
  NPError (*newp)(NPMIMEType, NPP, uint16_t mode, int16_t count, char** names, char** values,
                  NPSavedData*);
  NPError (*destroy)(NPP, NPSavedData**);
  NPError (*setwindow)(NPP, NPWindow*);
  NPError (*newstream)(NPP, NPMIMEType, NPStream*, NPBool seekable, uint16_t* streamType);
  NPError (*destroystream)(NPP, NPStream*, NPReason);
  void (*asfile)(NPP, NPStream*, const char* path);
  int32_t (*writeready)(NPP, NPStream*);
  int32_t (*write)(NPP, NPStream*, int32_t offset, int32_t length, void* bytes);
  void (*print)(NPP, NPPrint*);
  int16_t (*event)(NPP, void* event);
  void (*urlnotify)(NPP, const char* url, NPReason, void* context);
  void* appletClass;
  NPError (*getvalue)(NPP, NPPVariable, void* value);
  NPError (*setvalue)(NPP, NPNVariable, void* value);
};

// A browser's table may end before this record does, or go on after it: `size` says which.
struct NPNetscapeFuncs {
  uint16_t size;
  uint16_t version;  // major in the high byte, minor in the low
  NPError (*geturl)(NPP, const char* url, const char* target);
  NPError (*posturl)(NPP, const char* url, const char* target, uint32_t length, const char* bytes,
                     NPBool isFile);
  NPError (*requestread)(NPStream*, NPByteRange*);
  NPError (*newstream)(NPP, NPMIMEType, const char* target, NPStream**);
  int32_t (*write)(NPP, NPStream*, int32_t length, void* bytes);
  NPError (*destroystream)(NPP, NPStream*, NPReason);
  void (*status)(NPP, const char* message);
  const char* (*uagent)(NPP);
  void* (*memalloc)(uint32_t size);
  void (*memfree)(void*);
  uint32_t (*memflush)(uint32_t size);
  void (*reloadplugins)(NPBool reloadPages);
  void* (*getappletenv)();
  void* (*getappletpeer)(NPP);
  NPError (*geturlnotify)(NPP, const char* url, const char* target, void* context);
  NPError (*posturlnotify)(NPP, const char* url, const char* target, uint32_t length,
                           const char* bytes, NPBool isFile, void* context);
  NPError (*getvalue)(NPP, NPNVariable, void* value);
  NPError (*setvalue)(NPP, NPPVariable, void* value);
  void (*invalidaterect)(NPP, NPRect*);
  void (*invalidateregion)(NPP, NPRegion);
  void (*forceredraw)(NPP);
  NPIdentifier (*getstringidentifier)(const char* name);
  void (*getstringidentifiers)(const char** names, int32_t count, NPIdentifier*);
  NPIdentifier (*getintidentifier)(int32_t index);
  bool (*identifierisstring)(NPIdentifier);
  char* (*utf8fromidentifier)(NPIdentifier);
  int32_t (*intfromidentifier)(NPIdentifier);
  NPObject* (*createobject)(NPP, NPClass*);
  NPObject* (*retainobject)(NPObject*);
  void (*releaseobject)(NPObject*);
  bool (*invoke)(NPP, NPObject*, NPIdentifier, const NPVariant* arguments, uint32_t count,
                 NPVariant* result);
  bool (*invokeDefault)(NPP, NPObject*, const NPVariant* arguments, uint32_t count,
                        NPVariant* result);
  bool (*evaluate)(NPP, NPObject*, NPString* script, NPVariant* result);
  bool (*getproperty)(NPP, NPObject*, NPIdentifier, NPVariant* result);
  bool (*setproperty)(NPP, NPObject*, NPIdentifier, const NPVariant* value);
  bool (*removeproperty)(NPP, NPObject*, NPIdentifier);
  bool (*hasproperty)(NPP, NPObject*, NPIdentifier);
  bool (*hasmethod)(NPP, NPObject*, NPIdentifier);
  void (*releasevariantvalue)(NPVariant*);
  void (*setexception)(NPObject*, const char* message);
  void (*pushpopupsenabledstate)(NPP, NPBool enabled);
  void (*poppopupsenabledstate)(NPP);
  bool (*enumerate)(NPP, NPObject*, NPIdentifier** names, uint32_t* count);
  void (*pluginthreadasynccall)(NPP, void (*function)(void*), void* argument);
};

// Whether the field lies within the size that its table claims. Only then may it be touched.
template <typename Table, typename Field>
bool TableCovers(const Table& table, const Field& field) {
  const auto* end = reinterpret_cast<const char*>(&field) + sizeof field;
  return end - reinterpret_cast<const char*>(&table) <= table.size;
}

static_assert(sizeof(NPWindow) == 40 && offsetof(NPWindow, clipRect) == 24);

static_assert(sizeof(NPPluginFuncs) == 120 && offsetof(NPPluginFuncs, newp) == 8);
static_assert(offsetof(NPPluginFuncs, urlnotify) == 88 && offsetof(NPPluginFuncs, getvalue) == 104);

static_assert(offsetof(NPNetscapeFuncs, geturl) == 1 * 8);
static_assert(offsetof(NPNetscapeFuncs, memalloc) == 9 * 8);
static_assert(offsetof(NPNetscapeFuncs, getvalue) == 17 * 8);
static_assert(offsetof(NPNetscapeFuncs, getstringidentifier) == 22 * 8);
static_assert(offsetof(NPNetscapeFuncs, createobject) == 28 * 8);
static_assert(offsetof(NPNetscapeFuncs, getproperty) == 34 * 8);
static_assert(offsetof(NPNetscapeFuncs, releasevariantvalue) == 39 * 8);
static_assert(offsetof(NPNetscapeFuncs, enumerate) == 43 * 8);
static_assert(sizeof(NPNetscapeFuncs) == 45 * 8);

}  // namespace lumo
