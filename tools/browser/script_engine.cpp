#include "tools/browser/script_engine.h"

#include <duktape.h>

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "platform/encoding.h"

namespace lumo::browser {
namespace {

// Sets the page up, and gives the two functions that the engine keeps for itself.
constexpr char kPrelude[] = R"js((function (window, url, native) {
  function describe(value) {
    if (typeof value === 'string') return "'" + value + "'";
    if (native.isPluginObject(value)) return '[plug-in object]';
    if (typeof value === 'function') return '[function]';
    if (Array.isArray(value)) return '[' + value.map(describe).join(', ') + ']';
    return String(value);
  }

  function makeProxy() {
    var object = new Proxy(function () {}, {
      has: function (_, name) {
        return native.hasProperty(object, name) || native.hasMethod(object, name);
      },
      get: function (_, name) {
        if (typeof name === 'symbol') return undefined;
        if (name === 'toString') return describe.bind(null, object);
        if (native.hasMethod(object, name)) return native.invoke.bind(null, object, name);
        if (native.hasProperty(object, name)) return native.getProperty(object, name);
      },
      set: function (_, name, value) { return native.setProperty(object, name, value); },
      deleteProperty: function (_, name) { return native.removeProperty(object, name); },
      apply: function (_, self, values) {
        return native.invokeDefault.apply(null, [object].concat(values));
      }
    });
    return object;
  }

  window.window = window;
  window.document = {URL: url};
  window.close = native.close;
  window.collect = native.collect;
  window.console = {log: function () {
    native.log(Array.prototype.map.call(arguments, function (value) {
      return typeof value === 'string' ? value : describe(value);
    }).join(' '));
  }};
  return {describe: describe, makeProxy: makeProxy};
}))js";

// Duktape encodes each UTF-16 unit on its own, where UTF-8 encodes a surrogate pair as one. A lone
// surrogate stays as it is, which lets a script make invalid UTF-8.
std::string JoinSurrogates(std::string_view text) {
  const auto unitAt = [&](size_t at) {
    if (at + 2 >= text.size() || text[at] != '\xED') return L'\0';
    return static_cast<wchar_t>(0xD000 | (text[at + 1] & 0x3F) << 6 | (text[at + 2] & 0x3F));
  };
  std::string utf8;
  for (size_t at = 0; at < text.size(); ++at) {
    if (IS_SURROGATE_PAIR(unitAt(at), unitAt(at + 3))) {
      utf8 += ToNarrow(std::wstring{unitAt(at), unitAt(at + 3)}, Encoding::kUtf8);
      at += 5;
    } else {
      utf8 += text[at];
    }
  }
  return utf8;
}

std::string ToUtf8(duk_context* context, int index) {
  duk_size_t length = 0;
  const char* text = duk_safe_to_lstring(context, index, &length);
  return JoinSurrogates({text, length});
}

void PushUtf8(duk_context* context, std::string_view utf8) {
  std::string text;
  for (const wchar_t unit : ToWide(utf8, Encoding::kUtf8)) {
    if (IS_HIGH_SURROGATE(unit) || IS_LOW_SURROGATE(unit)) {
      text += {'\xED', static_cast<char>(0x80 | (unit >> 6 & 0x3F)),
               static_cast<char>(0x80 | (unit & 0x3F))};
    } else {
      text += ToNarrow({&unit, 1}, Encoding::kUtf8);
    }
  }
  duk_push_lstring(context, text.data(), text.size());
}

void PushPreludeFunction(duk_context* context, const char* name) {
  duk_push_heap_stash(context);
  duk_get_prop_string(context, -1, "prelude");
  duk_get_prop_string(context, -1, name);
  duk_replace(context, -3);
  duk_pop(context);
}

// The innermost mention of the file in the stack trace of the error on top of the stack.
std::string PlaceOfError(duk_context* context, const std::string& fileName) {
  duk_dup_top(context);
  const std::string trace = duk_safe_to_stacktrace(context, -1);
  duk_pop(context);
  const size_t start = trace.find(fileName + ":");
  if (start == std::string::npos) return {};
  return trace.substr(start, trace.find_first_of(") \n", start + fileName.size()) - start);
}

// Runs the body and leaves its top value, or the error that it throws, on the stack.
bool CallSafely(duk_context* context, std::function<void()> body) {
  const auto run = [](duk_context*, void* function) {
    (*static_cast<std::function<void()>*>(function))();
    return 1;
  };
  return duk_safe_call(context, run, &body, 0, 1) == DUK_EXEC_SUCCESS;
}

}  // namespace

struct ScriptEngine::Bridge {
  static NPNetscapeFuncs& Functions(ScriptEngine& engine) { return engine.host_.functions(); }

  static NPIdentifier ToIdentifier(ScriptEngine& engine, int index) {
    const std::string name = ToUtf8(engine.context_, index);
    int32_t number = -1;
    std::from_chars(name.data(), name.data() + name.size(), number);
    if (number >= 0 && std::to_string(number) == name) {
      return Functions(engine).getintidentifier(number);
    }
    return Functions(engine).getstringidentifier(name.c_str());
  }

  // From the plug-in to the page's objects.

  // Runs the body with the object on the stack. An error that the script throws fails the call.
  template <typename Body>
  static bool WithObject(NPObject* object, NPIdentifier name, Body body) {
    const auto& self = *static_cast<PageObject*>(object);
    duk_context* context = self.engine->context_;
    const bool succeeded = CallSafely(context, [&] {
      duk_push_heapptr(context, self.value);
      if (const auto* identifier = static_cast<const Host::Identifier*>(name)) {
        const auto* text = std::get_if<std::string>(identifier);
        PushUtf8(context, text ? *text : std::to_string(std::get<int32_t>(*identifier)));
      }
      body(*self.engine, context);
      duk_push_undefined(context);
    });
    if (!succeeded) self.engine->actions_.uncaught(ToUtf8(context, -1));
    duk_pop(context);
    return succeeded;
  }

  static bool GetPageProperty(NPObject* object, NPIdentifier name, NPVariant* result) {
    return WithObject(object, name, [&](ScriptEngine& engine, duk_context* context) {
      duk_get_prop(context, -2);
      *result = engine.ToVariant(-1);
    });
  }

  static bool SetPageProperty(NPObject* object, NPIdentifier name, const NPVariant* value) {
    return WithObject(object, name, [&](ScriptEngine& engine, duk_context* context) {
      engine.Push(*value);
      duk_put_prop(context, -3);
    });
  }

  static bool CallPageFunction(NPObject* object, const NPVariant* arguments, uint32_t count,
                               NPVariant* result) {
    return WithObject(object, nullptr, [&](ScriptEngine& engine, duk_context* context) {
      for (uint32_t i = 0; i < count; ++i) engine.Push(arguments[i]);
      duk_call(context, static_cast<duk_idx_t>(count));
      *result = engine.ToVariant(-1);
    });
  }

  static bool EnumeratePageObject(NPObject* object, NPIdentifier** names, uint32_t* count) {
    return WithObject(object, nullptr, [&](ScriptEngine& engine, duk_context* context) {
      std::vector<NPIdentifier> found;
      for (duk_enum(context, -1, 0); duk_next(context, -1, false); duk_pop(context)) {
        found.push_back(ToIdentifier(engine, -1));
      }
      *count = static_cast<uint32_t>(found.size());
      *names = static_cast<NPIdentifier*>(Functions(engine).memalloc(*count * sizeof **names));
      std::copy(found.begin(), found.end(), *names);
    });
  }

  static void DeallocatePageObject(NPObject* object) {
    const auto& self = *static_cast<PageObject*>(object);
    self.engine->pageObjects_.erase(self.value);
    self.engine->Unpin(object);
  }

  static NPClass* PageClass() {
    static NPClass pageClass = [] {
      NPClass hooks{};
      hooks.structVersion = NP_CLASS_STRUCT_VERSION;
      hooks.deallocate = DeallocatePageObject;
      hooks.invokeDefault = CallPageFunction;
      hooks.getProperty = GetPageProperty;
      hooks.setProperty = SetPageProperty;
      hooks.enumerate = EnumeratePageObject;
      return hooks;
    }();
    return &pageClass;
  }

  // From the page to the plug-in's objects. The first argument is the object's proxy.

  static ScriptEngine& Of(duk_context* context) {
    duk_memory_functions memory{};
    duk_get_memory_functions(context, &memory);
    return *static_cast<ScriptEngine*>(memory.udata);
  }

  static NPObject* FindPluginObject(ScriptEngine& engine, int index) {
    void* value = duk_get_heapptr(engine.context_, index);
    for (const auto& [object, proxy] : engine.proxies_) {
      if (proxy == value) return object;
    }
    return nullptr;
  }

  struct Call {
    NPObject* object;
    NPIdentifier name;
    std::vector<NPVariant> values;
    NPVariant result;

    uint32_t count() const { return static_cast<uint32_t>(values.size()); }
  };

  // As browsers do, this puts off closing the page while the plug-in is serving one of its calls.
  static duk_ret_t CallPlugin(duk_context* context, bool named, bool (*hook)(Call&)) {
    ScriptEngine& engine = Of(context);
    Call call{FindPluginObject(engine, 0), named ? ToIdentifier(engine, 1) : nullptr, {}, {}};
    if (!call.object) return duk_error(context, DUK_ERR_ERROR, "the plug-in object is gone");
    if (!engine.host_.CheckObject(call.object)) return DUK_RET_ERROR;
    for (int index = named ? 2 : 1; index < duk_get_top(context); ++index) {
      call.values.push_back(engine.ToVariant(index));
    }

    ++engine.pluginCallDepth_;
    const bool succeeded = hook(call);
    --engine.pluginCallDepth_;

    if (succeeded) {
      engine.Push(call.result);
      Functions(engine).releasevariantvalue(&call.result);
    }
    for (NPVariant& value : call.values) Functions(engine).releasevariantvalue(&value);
    if (engine.closeRequested_) Close(context);
    return succeeded ? 1 : duk_error(context, DUK_ERR_ERROR, "the plug-in failed the call");
  }

  template <auto kHook>
  static duk_ret_t Ask(duk_context* context) {
    return CallPlugin(context, true, [](Call& call) {
      const bool answer = (call.object->_class->*kHook)(call.object, call.name);
      call.result = {NPVariantType::kBool, {.boolValue = answer}};
      return true;
    });
  }

  static duk_ret_t GetProperty(duk_context* context) {
    return CallPlugin(context, true, [](Call& call) {
      return call.object->_class->getProperty(call.object, call.name, &call.result);
    });
  }

  static duk_ret_t SetProperty(duk_context* context) {
    return CallPlugin(context, true, [](Call& call) {
      call.result = {NPVariantType::kBool, {.boolValue = true}};
      return call.object->_class->setProperty(call.object, call.name, call.values.data());
    });
  }

  static duk_ret_t Invoke(duk_context* context) {
    return CallPlugin(context, true, [](Call& call) {
      for (const NPVariant& value : call.values) {
        NPObject* object = value.type == NPVariantType::kObject ? value.value.objectValue : nullptr;
        if (object && object->_class == PageClass())
          static_cast<PageObject*>(object)->isCallback = true;
      }
      return call.object->_class->invoke(call.object, call.name, call.values.data(), call.count(),
                                         &call.result);
    });
  }

  static duk_ret_t InvokeDefault(duk_context* context) {
    return CallPlugin(context, false, [](Call& call) {
      return call.object->_class->invokeDefault(call.object, call.values.data(), call.count(),
                                                &call.result);
    });
  }

  static duk_ret_t IsPluginObject(duk_context* context) {
    duk_push_boolean(context, FindPluginObject(Of(context), 0) != nullptr);
    return 1;
  }

  static duk_ret_t Collect(duk_context* context) {
    ScriptEngine& engine = Of(context);
    if (NPObject* object = FindPluginObject(engine, 0)) {
      engine.proxies_.erase(object);
      engine.Unpin(object);
      Functions(engine).releaseobject(object);
    }
    return 0;
  }

  static duk_ret_t Close(duk_context* context) {
    ScriptEngine& engine = Of(context);
    engine.closeRequested_ = engine.pluginCallDepth_ > 0;
    if (!engine.closeRequested_) engine.actions_.close();
    return 0;
  }

  static duk_ret_t Log(duk_context* context) {
    Of(context).actions_.log(ToUtf8(context, 0));
    return 0;
  }
};

ScriptEngine::ScriptEngine(Host& host, Host::InstanceKey instance, const std::string& url,
                           Actions actions)
    : host_(host),
      instance_(instance),
      actions_(std::move(actions)),
      context_(duk_create_heap(nullptr, nullptr, nullptr, this, nullptr)) {
  constexpr duk_function_list_entry kNative[] = {
      {"hasMethod", Bridge::Ask<&NPClass::hasMethod>, 2},
      {"hasProperty", Bridge::Ask<&NPClass::hasProperty>, 2},
      {"removeProperty", Bridge::Ask<&NPClass::removeProperty>, 2},
      {"getProperty", Bridge::GetProperty, 2},
      {"setProperty", Bridge::SetProperty, 3},
      {"invoke", Bridge::Invoke, DUK_VARARGS},
      {"invokeDefault", Bridge::InvokeDefault, DUK_VARARGS},
      {"isPluginObject", Bridge::IsPluginObject, 1},
      {"collect", Bridge::Collect, 1},
      {"close", Bridge::Close, 0},
      {"log", Bridge::Log, 1},
      {},
  };

  duk_push_heap_stash(context_);
  duk_eval_string(context_, kPrelude);
  duk_push_global_object(context_);
  window_ = ToObject(-1);
  PushUtf8(context_, url);
  duk_push_object(context_);
  duk_put_function_list(context_, -1, kNative);
  duk_call(context_, 3);
  duk_put_prop_string(context_, -2, "prelude");
  duk_pop(context_);
}

ScriptEngine::~ScriptEngine() {
  duk_destroy_heap(context_);
}

ScriptOutcome ScriptEngine::Run(std::string_view script, const char* fileName) {
  const bool succeeded = CallSafely(context_, [&] {
    PushPreludeFunction(context_, "describe");
    duk_push_string(context_, fileName);
    duk_compile_lstring_filename(context_, 0, script.data(), script.size());
    duk_call(context_, 0);
    duk_call(context_, 1);
  });
  std::string place = succeeded ? "" : PlaceOfError(context_, fileName);
  ScriptOutcome outcome{!succeeded, ToUtf8(context_, -1), std::move(place)};
  duk_pop(context_);
  return outcome;
}

void ScriptEngine::DropReferences() {
  for (const auto& [object, proxy] : std::exchange(proxies_, {})) {
    host_.functions().releaseobject(object);
  }
  host_.functions().releaseobject(std::exchange(window_, nullptr));
}

bool ScriptEngine::IsAwaitingCallback() const {
  return std::any_of(pageObjects_.begin(), pageObjects_.end(),
                     [](const auto& entry) { return entry.second->isCallback; });
}

void ScriptEngine::Push(const NPVariant& variant) {
  const auto& value = variant.value;
  switch (variant.type) {
    case NPVariantType::kVoid:
      return duk_push_undefined(context_);
    case NPVariantType::kNull:
      return duk_push_null(context_);
    case NPVariantType::kBool:
      return duk_push_boolean(context_, value.boolValue);
    case NPVariantType::kInt32:
      return duk_push_int(context_, value.intValue);
    case NPVariantType::kDouble:
      return duk_push_number(context_, value.doubleValue);
    case NPVariantType::kString:
      return PushUtf8(context_, {value.stringValue.UTF8Characters, value.stringValue.UTF8Length});
    case NPVariantType::kObject:
      return PushObject(value.objectValue);
  }
}

void ScriptEngine::PushObject(NPObject* object) {
  if (!host_.CheckObject(object)) {
    duk_push_undefined(context_);
  } else if (object->_class == Bridge::PageClass()) {
    duk_push_heapptr(context_, static_cast<PageObject*>(object)->value);
  } else if (const auto known = proxies_.find(object); known != proxies_.end()) {
    duk_push_heapptr(context_, known->second);
  } else {
    PushPreludeFunction(context_, "makeProxy");
    duk_call(context_, 0);
    Pin(object);
    proxies_[host_.functions().retainobject(object)] = duk_get_heapptr(context_, -1);
  }
}

NPVariant ScriptEngine::ToVariant(int index) {
  switch (duk_get_type(context_, index)) {
    case DUK_TYPE_NULL:
      return {NPVariantType::kNull, {}};
    case DUK_TYPE_BOOLEAN:
      return {NPVariantType::kBool, {.boolValue = duk_get_boolean(context_, index) != 0}};
    case DUK_TYPE_NUMBER: {
      const double number = duk_get_number(context_, index);
      const int32_t whole = duk_get_int(context_, index);
      if (whole == number) return {NPVariantType::kInt32, {.intValue = whole}};
      return {NPVariantType::kDouble, {.doubleValue = number}};
    }
    case DUK_TYPE_STRING: {
      // As in browsers, no terminator follows: this byte shows up a reader that expects one.
      const std::string text = ToUtf8(context_, index) + '!';
      const auto size = static_cast<uint32_t>(text.size());
      auto* characters = static_cast<char*>(host_.functions().memalloc(size));
      text.copy(characters, size);
      return {NPVariantType::kString, {.stringValue = {characters, size - 1}}};
    }
    case DUK_TYPE_OBJECT:
      return {NPVariantType::kObject, {.objectValue = ToObject(index)}};
    default:
      return {};
  }
}

NPObject* ScriptEngine::ToObject(int index) {
  if (NPObject* object = Bridge::FindPluginObject(*this, index)) {
    return host_.functions().retainobject(object);
  }
  void* value = duk_get_heapptr(context_, index);
  if (const auto known = pageObjects_.find(value); known != pageObjects_.end()) {
    return host_.functions().retainobject(known->second);
  }

  PageObject* object =
      &pageObjectStore_.emplace_back(PageObject{{Bridge::PageClass(), 0}, this, value, false});
  pageObjects_[value] = object;
  host_.AddPageObject(instance_, object);
  duk_dup(context_, index);
  Pin(object);
  duk_pop(context_);
  return object;
}

void ScriptEngine::Pin(const NPObject* owner) {
  duk_push_heap_stash(context_);
  duk_push_pointer(context_, const_cast<NPObject*>(owner));
  duk_dup(context_, -3);
  duk_put_prop(context_, -3);
  duk_pop(context_);
}

void ScriptEngine::Unpin(const NPObject* owner) {
  duk_push_heap_stash(context_);
  duk_push_pointer(context_, const_cast<NPObject*>(owner));
  duk_del_prop(context_, -2);
  duk_pop(context_);
}

}  // namespace lumo::browser
