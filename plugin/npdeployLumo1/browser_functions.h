// Every call into the browser. All but NPN_PluginThreadAsyncCall are for the browser's thread only.
//
// An old browser's table may be too short to hold an entry. Such a call fails in its own way: with
// false, null or an error.
#pragma once

#include "platform/npapi/function_tables.h"

namespace lumo {

// The table stays the browser's, and is read in place at every call.
void SetBrowserFunctions(const NPNetscapeFuncs* table);

// The major version in the high byte, the minor in the low.
uint16_t GetBrowserNPVersion();
int BrowserMinorVersion();
void NPN_Version(int* pluginMajor, int* pluginMinor, int* browserMajor, int* browserMinor);

// Pages and streams.
NPError NPN_GetURL(NPP npp, const char* url, const char* target);
NPError NPN_GetURLNotify(NPP npp, const char* url, const char* target, void* context);
NPError NPN_PostURL(NPP npp, const char* url, const char* target, uint32_t length,
                    const char* bytes, NPBool isFile);
NPError NPN_PostURLNotify(NPP npp, const char* url, const char* target, uint32_t length,
                          const char* bytes, NPBool isFile, void* context);
NPError NPN_RequestRead(NPStream* stream, NPByteRange* ranges);
NPError NPN_NewStream(NPP npp, NPMIMEType type, const char* target, NPStream** stream);
int32_t NPN_Write(NPP npp, NPStream* stream, int32_t length, void* bytes);
NPError NPN_DestroyStream(NPP npp, NPStream* stream, NPReason reason);

// The browser and the element.
void NPN_Status(NPP npp, const char* message);
const char* NPN_UserAgent(NPP npp);
void NPN_ReloadPlugins(NPBool reloadPages);
void* NPN_GetAppletEnv();
void* NPN_GetAppletPeer(NPP npp);
NPError NPN_GetValue(NPP npp, NPNVariable variable, void* value);
NPError NPN_SetValue(NPP npp, NPPVariable variable, void* value);
void NPN_InvalidateRect(NPP npp, NPRect* rect);
void NPN_InvalidateRegion(NPP npp, NPRegion region);
void NPN_ForceRedraw(NPP npp);

// Memory that changes hands.
void* NPN_MemAlloc(uint32_t size);
void NPN_MemFree(void* memory);
uint32_t NPN_MemFlush(uint32_t size);

// Identifiers.
NPIdentifier NPN_GetStringIdentifier(const char* name);
void NPN_GetStringIdentifiers(const char** names, int32_t count, NPIdentifier* identifiers);
NPIdentifier NPN_GetIntIdentifier(int32_t index);
bool NPN_IdentifierIsString(NPIdentifier identifier);
char* NPN_UTF8FromIdentifier(NPIdentifier identifier);
int32_t NPN_IntFromIdentifier(NPIdentifier identifier);

// Script objects.
NPObject* NPN_CreateObject(NPP npp, NPClass* objectClass);
NPObject* NPN_RetainObject(NPObject* object);
void NPN_ReleaseObject(NPObject* object);
bool NPN_Invoke(NPP npp, NPObject* object, NPIdentifier name, const NPVariant* arguments,
                uint32_t count, NPVariant* result);
bool NPN_InvokeDefault(NPP npp, NPObject* object, const NPVariant* arguments, uint32_t count,
                       NPVariant* result);
bool NPN_Evaluate(NPP npp, NPObject* object, NPString* script, NPVariant* result);
bool NPN_GetProperty(NPP npp, NPObject* object, NPIdentifier name, NPVariant* result);
bool NPN_SetProperty(NPP npp, NPObject* object, NPIdentifier name, const NPVariant* value);
bool NPN_RemoveProperty(NPP npp, NPObject* object, NPIdentifier name);
bool NPN_HasProperty(NPP npp, NPObject* object, NPIdentifier name);
bool NPN_HasMethod(NPP npp, NPObject* object, NPIdentifier name);
bool NPN_Enumerate(NPP npp, NPObject* object, NPIdentifier** names, uint32_t* count);
void NPN_ReleaseVariantValue(NPVariant* variant);
void NPN_SetException(NPObject* object, const char* message);

// Asks the browser to call the function on its own thread. False when it has no way to.
bool NPN_PluginThreadAsyncCall(NPP npp, void (*function)(void*), void* argument);

}  // namespace lumo
