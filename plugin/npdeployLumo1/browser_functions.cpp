#include "plugin/npdeployLumo1/browser_functions.h"

#include <type_traits>

namespace lumo {
namespace {

using Table = NPNetscapeFuncs;

// The minor versions that brought these calls.
constexpr int kStreamOutputVersion = 8;
constexpr int kNotifyVersion = 9;

const Table* g_browser = nullptr;

template <typename Entry>
bool Offers(Entry Table::*entry) {
  return g_browser && TableCovers(*g_browser, g_browser->*entry) && g_browser->*entry;
}

template <typename Answer, typename... Parameters, typename... Arguments>
Answer Call(Answer (*Table::*entry)(Parameters...), Arguments... arguments) {
  if (Offers(entry)) return (g_browser->*entry)(arguments...);
  if constexpr (std::is_same_v<Answer, NPError>) return NPERR_INVALID_FUNCTABLE_ERROR;
  return Answer();
}

}  // namespace

void SetBrowserFunctions(const NPNetscapeFuncs* table) {
  g_browser = table;
}

uint16_t GetBrowserNPVersion() {
  return g_browser ? g_browser->version : 0;
}

int BrowserMinorVersion() {
  return GetBrowserNPVersion() & 0xFF;
}

void NPN_Version(int* pluginMajor, int* pluginMinor, int* browserMajor, int* browserMinor) {
  *pluginMajor = NP_VERSION_MAJOR;
  *pluginMinor = NP_VERSION_MINOR;
  *browserMajor = GetBrowserNPVersion() >> 8;
  *browserMinor = BrowserMinorVersion();
}

NPError NPN_GetURL(NPP npp, const char* url, const char* target) {
  return Call(&Table::geturl, npp, url, target);
}

NPError NPN_GetURLNotify(NPP npp, const char* url, const char* target, void* context) {
  if (BrowserMinorVersion() < kNotifyVersion) return NPERR_INCOMPATIBLE_VERSION_ERROR;
  return Call(&Table::geturlnotify, npp, url, target, context);
}

NPError NPN_PostURL(NPP npp, const char* url, const char* target, uint32_t length,
                    const char* bytes, NPBool isFile) {
  return Call(&Table::posturl, npp, url, target, length, bytes, isFile);
}

NPError NPN_PostURLNotify(NPP npp, const char* url, const char* target, uint32_t length,
                          const char* bytes, NPBool isFile, void* context) {
  if (BrowserMinorVersion() < kNotifyVersion) return NPERR_INCOMPATIBLE_VERSION_ERROR;
  return Call(&Table::posturlnotify, npp, url, target, length, bytes, isFile, context);
}

NPError NPN_RequestRead(NPStream* stream, NPByteRange* ranges) {
  return Call(&Table::requestread, stream, ranges);
}

NPError NPN_NewStream(NPP npp, NPMIMEType type, const char* target, NPStream** stream) {
  if (BrowserMinorVersion() < kStreamOutputVersion) return NPERR_INCOMPATIBLE_VERSION_ERROR;
  return Call(&Table::newstream, npp, type, target, stream);
}

int32_t NPN_Write(NPP npp, NPStream* stream, int32_t length, void* bytes) {
  if (BrowserMinorVersion() < kStreamOutputVersion) return -1;
  return Offers(&Table::write) ? g_browser->write(npp, stream, length, bytes) : -1;
}

NPError NPN_DestroyStream(NPP npp, NPStream* stream, NPReason reason) {
  if (BrowserMinorVersion() < kStreamOutputVersion) return NPERR_INCOMPATIBLE_VERSION_ERROR;
  return Call(&Table::destroystream, npp, stream, reason);
}

void NPN_Status(NPP npp, const char* message) {
  Call(&Table::status, npp, message);
}

const char* NPN_UserAgent(NPP npp) {
  return Call(&Table::uagent, npp);
}

void NPN_ReloadPlugins(NPBool reloadPages) {
  Call(&Table::reloadplugins, reloadPages);
}

void* NPN_GetAppletEnv() {
  return Call(&Table::getappletenv);
}

void* NPN_GetAppletPeer(NPP npp) {
  return Call(&Table::getappletpeer, npp);
}

NPError NPN_GetValue(NPP npp, NPNVariable variable, void* value) {
  return Call(&Table::getvalue, npp, variable, value);
}

NPError NPN_SetValue(NPP npp, NPPVariable variable, void* value) {
  return Call(&Table::setvalue, npp, variable, value);
}

void NPN_InvalidateRect(NPP npp, NPRect* rect) {
  Call(&Table::invalidaterect, npp, rect);
}

void NPN_InvalidateRegion(NPP npp, NPRegion region) {
  Call(&Table::invalidateregion, npp, region);
}

void NPN_ForceRedraw(NPP npp) {
  Call(&Table::forceredraw, npp);
}

void* NPN_MemAlloc(uint32_t size) {
  return Call(&Table::memalloc, size);
}

void NPN_MemFree(void* memory) {
  Call(&Table::memfree, memory);
}

uint32_t NPN_MemFlush(uint32_t size) {
  return Call(&Table::memflush, size);
}

NPIdentifier NPN_GetStringIdentifier(const char* name) {
  return Call(&Table::getstringidentifier, name);
}

void NPN_GetStringIdentifiers(const char** names, int32_t count, NPIdentifier* identifiers) {
  Call(&Table::getstringidentifiers, names, count, identifiers);
}

NPIdentifier NPN_GetIntIdentifier(int32_t index) {
  return Call(&Table::getintidentifier, index);
}

bool NPN_IdentifierIsString(NPIdentifier identifier) {
  return Call(&Table::identifierisstring, identifier);
}

char* NPN_UTF8FromIdentifier(NPIdentifier identifier) {
  return Call(&Table::utf8fromidentifier, identifier);
}

int32_t NPN_IntFromIdentifier(NPIdentifier identifier) {
  return Call(&Table::intfromidentifier, identifier);
}

NPObject* NPN_CreateObject(NPP npp, NPClass* objectClass) {
  return Call(&Table::createobject, npp, objectClass);
}

NPObject* NPN_RetainObject(NPObject* object) {
  return Call(&Table::retainobject, object);
}

void NPN_ReleaseObject(NPObject* object) {
  Call(&Table::releaseobject, object);
}

bool NPN_Invoke(NPP npp, NPObject* object, NPIdentifier name, const NPVariant* arguments,
                uint32_t count, NPVariant* result) {
  return Call(&Table::invoke, npp, object, name, arguments, count, result);
}

bool NPN_InvokeDefault(NPP npp, NPObject* object, const NPVariant* arguments, uint32_t count,
                       NPVariant* result) {
  return Call(&Table::invokeDefault, npp, object, arguments, count, result);
}

bool NPN_Evaluate(NPP npp, NPObject* object, NPString* script, NPVariant* result) {
  return Call(&Table::evaluate, npp, object, script, result);
}

bool NPN_GetProperty(NPP npp, NPObject* object, NPIdentifier name, NPVariant* result) {
  return Call(&Table::getproperty, npp, object, name, result);
}

bool NPN_SetProperty(NPP npp, NPObject* object, NPIdentifier name, const NPVariant* value) {
  return Call(&Table::setproperty, npp, object, name, value);
}

bool NPN_RemoveProperty(NPP npp, NPObject* object, NPIdentifier name) {
  return Call(&Table::removeproperty, npp, object, name);
}

bool NPN_HasProperty(NPP npp, NPObject* object, NPIdentifier name) {
  return Call(&Table::hasproperty, npp, object, name);
}

bool NPN_HasMethod(NPP npp, NPObject* object, NPIdentifier name) {
  return Call(&Table::hasmethod, npp, object, name);
}

bool NPN_Enumerate(NPP npp, NPObject* object, NPIdentifier** names, uint32_t* count) {
  return Call(&Table::enumerate, npp, object, names, count);
}

void NPN_ReleaseVariantValue(NPVariant* variant) {
  Call(&Table::releasevariantvalue, variant);
}

void NPN_SetException(NPObject* object, const char* message) {
  Call(&Table::setexception, object, message);
}

bool NPN_PluginThreadAsyncCall(NPP npp, void (*function)(void*), void* argument) {
  if (!Offers(&Table::pluginthreadasynccall)) return false;
  g_browser->pluginthreadasynccall(npp, function, argument);
  return true;
}

}  // namespace lumo
