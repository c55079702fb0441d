#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/npapi/function_tables.h"
#include "tools/browser/host.h"

struct duk_hthread;

namespace lumo::browser {

// What a script gives when the plug-in fails a call that the script doesn't catch.
inline constexpr char kCallFails[] = "Error: the plug-in failed the call";

struct ScriptOutcome {
  bool threw;
  // The error, or the last value as it would be typed: 1, 'one', null, [true, undefined].
  std::string text;
  std::string place = {};  // of the error, as "file:line", when the engine knows it
};

// One page's JavaScript, and the bridge that shows each side the other's objects.
//
// Beside the language, a script has `window`, `document.URL`, `console.log`, `window.close()` and
// `collect(object)`, which lets go of a plug-in object as garbage collection would.
class ScriptEngine {
 public:
  struct Actions {
    std::function<void(const std::string& line)> log;
    std::function<void(const std::string& error)> uncaught;  // in a call from the plug-in
    std::function<void()> close;
  };

  ScriptEngine(Host& host, Host::InstanceKey instance, const std::string& url, Actions actions);
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;
  ~ScriptEngine();

  ScriptOutcome Run(std::string_view script, const char* fileName);

  // The global object. The engine holds it until DropReferences.
  NPObject* window() const { return window_; }

  // Gives up the page's references. Scripts may still run, but the plug-in's objects are dead.
  void DropReferences();

  // Whether the plug-in holds a function that was passed to one of its methods.
  bool IsAwaitingCallback() const;

 private:
  struct Bridge;  // the functions that either side calls

  // A script object as the plug-in sees it.
  struct PageObject : NPObject {
    ScriptEngine* engine;
    void* value;
    bool isCallback;
  };

  void Push(const NPVariant& variant);
  void PushObject(NPObject* object);
  NPVariant ToVariant(int index);
  NPObject* ToObject(int index);

  // Keeps the value on top of the stack from being collected, for as long as `owner` stands for it.
  void Pin(const NPObject* owner);
  void Unpin(const NPObject* owner);

  Host& host_;
  const Host::InstanceKey instance_;
  const Actions actions_;
  duk_hthread* context_;
  NPObject* window_ = nullptr;
  std::deque<PageObject> pageObjectStore_;  // never reused, so that a stale one is recognised
  std::map<void*, PageObject*> pageObjects_;
  std::map<NPObject*, void*> proxies_;  // plug-in objects, each with one reference of the page's
  int pluginCallDepth_ = 0;
  bool closeRequested_ = false;
};

}  // namespace lumo::browser
