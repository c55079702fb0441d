#include <gmock/gmock.h>

#include <future>

#include "installer/ui/test_download_listener.h"
#include "installer/ui/ui_toolkit.h"

namespace lumo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

LniObject Object(uintptr_t number) {
  return reinterpret_cast<LniObject>(number);
}

std::string NameOf(LniObject object) {
  return "#" + std::to_string(reinterpret_cast<uintptr_t>(object));
}

// A stand-in VM that knows only the thread that made it. A global reference to #n is #10n.
class TestToolkit : public testing::Test {
 protected:
  TestToolkit() { SetRuntimeVm(&vm_); }

  static std::vector<std::string> TakeCalls() { return std::exchange(calls_, {}); }

  static inline std::string throwsAt_;
  static inline LniBoolean answer_ = 1;
  const DownloadRequest request_{DownloadKind::kRuntime, L"http://a.example/lre.exe"};

 private:
  static void Step(const std::string& name) {
    EXPECT_FALSE(pending_) << name;
    pending_ = name == throwsAt_;
  }

  static void Call(LniEnv*, LniObject object, LniMethod, va_list arguments) {
    Step("call");
    std::string call = NameOf(object) + " " + method_;
    if (method_.ends_with("(JJ)V")) {
      for (int i = 0; i < 2; ++i) call += " " + std::to_string(va_arg(arguments, LniLong));
    }
    calls_.push_back(call);
  }

  static inline std::vector<std::string> calls_;
  static inline std::string method_;
  static inline bool pending_ = false;
  static inline const DWORD thread_ = GetCurrentThreadId();

  static inline const LniEnv::Functions envFunctions_ = {
      .FindClass =
          [](LniEnv*, const char* name) {
            EXPECT_STREQ(name, "dtoolkit/DownloadListener");
            Step("class");
            return Object(9);
          },
      .GetMethodID =
          [](LniEnv*, LniClass, const char* name, const char* signature) {
            Step("method");
            method_ = std::string(name) + signature;
            return reinterpret_cast<LniMethod>(&method_);
          },
      .CallBooleanMethodV =
          [](LniEnv* env, LniObject object, LniMethod method, va_list arguments) {
            Call(env, object, method, arguments);
            return answer_;
          },
      .CallVoidMethodV = Call,
      .NewGlobalRef =
          [](LniEnv*, LniObject object) {
            return Object(reinterpret_cast<uintptr_t>(object) * 10);
          },
      .DeleteGlobalRef = [](LniEnv*,
                            LniObject object) { calls_.push_back("release " + NameOf(object)); },
      .ExceptionCheck = [](LniEnv*) -> LniBoolean { return pending_; },
      .ExceptionDescribe = [](LniEnv*) { calls_.emplace_back("describe"); },
      .ExceptionClear = [](LniEnv*) { pending_ = false; },
  };
  static inline LniEnv env_ = {&envFunctions_};

  static inline const LniVm::Functions vmFunctions_ = {[](LniVm*, LniEnv** env, int32_t version) {
    *env = &env_;
    return GetCurrentThreadId() == thread_ && version == 0x10002 ? kLniOk : -2;
  }};
  static inline LniVm vm_ = {&vmFunctions_};
};

TEST_F(TestToolkit, PassesEveryEventOnToTheHostsObject) {
  UIToolkit::useTestToolkit(true);
  auto& listener =
      dynamic_cast<TestDownloadListener&>(UIToolkit::getInstance().getDownloadListener());
  UIToolkit::useTestToolkit(false);
  EXPECT_EQ(&UIToolkit::getInstance().getDownloadListener(), &listener);

  listener.setListener(Object(1));
  EXPECT_TRUE(listener.startDownload(request_));
  listener.onProgress(request_, 5, 0xFFFFFFFF);
  EXPECT_EQ(listener.onError(request_, DownloadError::kHttpStatus, nullptr, 500), 1u);
  listener.endDownload(request_);
  EXPECT_THAT(TakeCalls(), ElementsAre("#10 startDownload()Z", "#10 onProgress(JJ)V 5 4294967295",
                                       "#10 onError()Z", "#10 endDownload()V"));

  answer_ = 0;
  EXPECT_FALSE(listener.startDownload(request_));
  EXPECT_EQ(listener.onError(request_, DownloadError::kHttpStatus, nullptr, 500), 0u);
}

TEST_F(TestToolkit, RefusesADownloadThatTheHostDoesNotHearOrThrowsAt) {
  TestDownloadListener listener;
  const auto start = [&] { return listener.startDownload(request_); };
  EXPECT_FALSE(start());
  listener.setListener(Object(1));
  EXPECT_FALSE(std::async(std::launch::async, start).get());
  EXPECT_THAT(TakeCalls(), IsEmpty());

  for (const char* step : {"class", "method", "call"}) {
    throwsAt_ = step;
    EXPECT_FALSE(start()) << step;
  }
  EXPECT_THAT(TakeCalls(), ElementsAre("describe", "describe", "#10 startDownload()Z", "describe"));

  throwsAt_.clear();
  EXPECT_TRUE(start());
  SetRuntimeVm(nullptr);
  EXPECT_FALSE(start());
}

TEST_F(TestToolkit, GivesEveryReferenceBack) {
  {
    TestDownloadListener listener;
    for (const uintptr_t object : {1, 2, 0, 0, 3}) listener.setListener(Object(object));
  }
  EXPECT_THAT(TakeCalls(), ElementsAre("release #10", "release #20", "release #30"));
}

}  // namespace
}  // namespace lumo
