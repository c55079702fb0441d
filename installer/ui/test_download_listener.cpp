#include "installer/ui/test_download_listener.h"

#include <cstdarg>

namespace lumo {
namespace {

std::atomic<LniVm*> g_runtimeVm = nullptr;

bool CallBooleanMethod(LniEnv* env, LniObject object, LniMethod method, ...) {
  va_list arguments;
  va_start(arguments, method);
  const LniBoolean answer = env->functions->CallBooleanMethodV(env, object, method, arguments);
  va_end(arguments);
  return answer != 0;
}

bool CallVoidMethod(LniEnv* env, LniObject object, LniMethod method, ...) {
  va_list arguments;
  va_start(arguments, method);
  env->functions->CallVoidMethodV(env, object, method, arguments);
  va_end(arguments);
  return false;
}

struct HostMethod {
  const char* name;
  const char* signature;
  bool (*call)(LniEnv*, LniObject, LniMethod, ...);
};

constexpr HostMethod kStartDownload = {"startDownload", "()Z", CallBooleanMethod};
constexpr HostMethod kEndDownload = {"endDownload", "()V", CallVoidMethod};
constexpr HostMethod kOnProgress = {"onProgress", "(JJ)V", CallVoidMethod};
constexpr HostMethod kOnError = {"onError", "()Z", CallBooleanMethod};

template <typename... Arguments>
bool Forward(LniObject object, const HostMethod& wanted, Arguments... arguments) {
  LniEnv* env = object ? GetRuntimeEnv() : nullptr;
  if (!env) return false;

  const LniClass hostClass = env->functions->FindClass(env, "dtoolkit/DownloadListener");
  if (ClearRuntimeException(env)) return false;
  const LniMethod method =
      env->functions->GetMethodID(env, hostClass, wanted.name, wanted.signature);
  if (ClearRuntimeException(env)) return false;

  const bool answer = wanted.call(env, object, method, arguments...);
  return !ClearRuntimeException(env) && answer;
}

}  // namespace

void SetRuntimeVm(LniVm* vm) {
  g_runtimeVm = vm;
}

LniEnv* GetRuntimeEnv() {
  LniVm* vm = g_runtimeVm;
  LniEnv* env = nullptr;
  return vm && vm->functions->GetEnv(vm, &env, kLniVersion1_2) == kLniOk ? env : nullptr;
}

bool ClearRuntimeException(LniEnv* env) {
  if (!env->functions->ExceptionCheck(env)) return false;
  env->functions->ExceptionDescribe(env);
  env->functions->ExceptionClear(env);
  return true;
}

void TestDownloadListener::setListener(LniObject object) {
  const LniObject previous = listenerObject_.exchange(nullptr);
  LniEnv* env = GetRuntimeEnv();
  if (!env) return;
  if (previous) env->functions->DeleteGlobalRef(env, previous);
  if (object) listenerObject_ = env->functions->NewGlobalRef(env, object);
}

bool TestDownloadListener::startDownload(const DownloadRequest& /*request*/) {
  return Forward(listenerObject_, kStartDownload);
}

void TestDownloadListener::endDownload(const DownloadRequest& /*request*/) {
  setCancelAction(nullptr);
  Forward(listenerObject_, kEndDownload);
}

void TestDownloadListener::onProgress(const DownloadRequest& /*request*/, uint32_t done,
                                      uint32_t total) {
  Forward(listenerObject_, kOnProgress, LniLong{done}, LniLong{total});
}

DWORD TestDownloadListener::onError(const DownloadRequest& /*request*/, DownloadError /*error*/,
                                    void* /*handle*/, DWORD /*code*/) {
  return Forward(listenerObject_, kOnError) ? 1 : 0;
}

}  // namespace lumo
