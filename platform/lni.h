// The runtime's native interface (LNI), as far as we call it: these entries and no others.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace lumo {

using LniBoolean = uint8_t;
using LniLong = int64_t;
using LniObject = struct LniObjectRecord*;
using LniClass = LniObject;
using LniMethod = struct LniMethodRecord*;

inline constexpr int32_t kLniOk = 0;
inline constexpr int32_t kLniVersion1_2 = 0x10002;

// The runtime as one thread sees it. A call that fails leaves an exception pending there.
struct LniEnv {
  struct Functions {
    LniClass (*FindClass)(LniEnv*, const char* name);
    LniMethod (*GetMethodID)(LniEnv*, LniClass, const char* name, const char* signature);
    LniBoolean (*CallBooleanMethodV)(LniEnv*, LniObject, LniMethod, va_list arguments);
    void (*CallVoidMethodV)(LniEnv*, LniObject, LniMethod, va_list arguments);
    LniObject (*NewGlobalRef)(LniEnv*, LniObject);
    void (*DeleteGlobalRef)(LniEnv*, LniObject);
    LniBoolean (*ExceptionCheck)(LniEnv*);
    void (*ExceptionDescribe)(LniEnv*);
    void (*ExceptionClear)(LniEnv*);
  };
  const Functions* functions;
};

struct LniVm {
  struct Functions {
    // Fails on a thread that the runtime doesn't know.
    int32_t (*GetEnv)(LniVm*, LniEnv** env, int32_t version);
  };
  const Functions* functions;
};

}  // namespace lumo
