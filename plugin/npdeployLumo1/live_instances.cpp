#include "plugin/npdeployLumo1/live_instances.h"

#include <set>

namespace lumo {
namespace {

std::set<NPP> g_instances;

}  // namespace

bool HasInstance(NPP npp) {
  return g_instances.contains(npp);
}

void NoteInstanceBegins(NPP npp) {
  g_instances.insert(npp);
}

void NoteInstanceEnds(NPP npp) {
  g_instances.erase(npp);
}

}  // namespace lumo
