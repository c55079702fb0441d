#include "plugin/npdeployLumo1/live_instances.h"

#include <map>

namespace lumo {
namespace {

InstanceId g_lastInstance = kNoInstance;
std::map<NPP, InstanceId> g_handles;
std::map<InstanceId, PageContext*> g_contexts;

}  // namespace

InstanceId BeginInstance(NPP npp) {
  return g_handles[npp] = ++g_lastInstance;
}

InstanceId CurrentInstance(NPP npp) {
  const auto found = g_handles.find(npp);
  return found == g_handles.end() ? kNoInstance : found->second;
}

InstanceId EndInstance(NPP npp) {
  const auto found = g_handles.find(npp);
  if (found == g_handles.end()) return kNoInstance;
  return g_handles.extract(found).mapped();
}

PageContext* FindInstance(InstanceId id) {
  const auto found = g_contexts.find(id);
  return found == g_contexts.end() ? nullptr : found->second;
}

// A context without a number would lend it to every object that has none.
void NoteInstanceBegins(InstanceId id, PageContext& page) {
  if (id != kNoInstance) g_contexts.emplace(id, &page);
}

void NoteInstanceEnds(InstanceId id) {
  g_contexts.erase(id);
}

}  // namespace lumo
