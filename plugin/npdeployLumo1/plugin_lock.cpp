#include "plugin/npdeployLumo1/plugin_lock.h"

#include <optional>

namespace lumo {
namespace {

std::optional<CriticalSection> g_pluginLock;

}  // namespace

CriticalSection& PluginLock() {
  return *g_pluginLock;
}

void CreatePluginLock() {
  g_pluginLock.emplace();
}

void DeletePluginLock() {
  g_pluginLock.reset();
}

}  // namespace lumo
