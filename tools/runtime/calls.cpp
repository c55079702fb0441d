#include "tools/runtime/calls.h"

#include <chrono>
#include <stdexcept>

#include "platform/files.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace lumo::standin {
namespace {

constexpr wchar_t kAnswersKey[] = L"SOFTWARE\\Stand-in Runtime";

// A file to which any process appends calls: three fields each, every one ended by a U+0000.
class Journal {
 public:
  explicit constexpr Journal(const wchar_t* path) : path_(path) {}

  void Append(const Call& call) const {
    const UniqueHandle file(CreateFileW(path_, FILE_APPEND_DATA, kShareAll, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    WriteAll(file.get(), BytesOf(call.file + L'\0' + call.text + L'\0' +
                                 std::to_wstring(call.process) + L'\0'));
  }

  std::vector<Call> Take() {
    const std::wstring text = Read();
    const auto fields = Split(text, L'\0');
    std::vector<Call> calls;
    for (; fieldsTaken_ + 3 < fields.size(); fieldsTaken_ += 3) {
      const auto field = [&](size_t index) { return std::wstring(fields[fieldsTaken_ + index]); };
      calls.push_back({field(0), field(1), std::stoul(field(2))});
    }
    return calls;
  }

 private:
  static constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

  // Must not keep a writer out, which would lose its call.
  std::wstring Read() const {
    const UniqueHandle file(
        CreateFileW(path_, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    DWORD size = GetFileSize(file.get(), nullptr);
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!ReadFile(file.get(), text.data(), size, &size, nullptr)) return {};
    text.resize(size / sizeof(wchar_t));
    return text;
  }

  const wchar_t* path_;
  size_t fieldsTaken_ = 0;
};

constinit Journal g_calls(L"C:\\stand-in-calls.log");
constinit Journal g_loads(L"C:\\stand-in-loads.log");

Call CallToThisModule(const std::wstring& text) {
  return {ModulePath(ThisModule()).value_or(L""), text, GetCurrentProcessId()};
}

std::vector<std::wstring> NamesOf(const Call& call) {
  std::vector<std::wstring> names;
  for (const std::wstring_view word : Split(call.text, L' ')) {
    if (word.starts_with(L'-') || Contains(word, L"(")) names.emplace_back(UpTo(word, L"("));
  }
  names.push_back(call.file.substr(call.file.rfind(L'\\') + 1));
  names.emplace_back(L"*");
  return names;
}

std::wstring ReleaseEventName(const std::wstring& name) {
  return L"Stand-in Runtime " + name;
}

}  // namespace

std::vector<Call> TakeCalls() {
  return g_calls.Take();
}

std::vector<Call> AwaitCalls(size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::vector<Call> calls;
  for (;; Sleep(10)) {
    for (Call& call : TakeCalls()) calls.push_back(std::move(call));
    if (calls.size() >= count) return calls;
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("The stand-in runtime was not called.");
    }
  }
}

std::vector<std::wstring> TakeLoads() {
  std::vector<std::wstring> files;
  for (Call& load : g_loads.Take()) files.push_back(std::move(load.file));
  return files;
}

void Answer(const std::wstring& name, DWORD result) {
  if (RegKey::Create(HKEY_LOCAL_MACHINE, kAnswersKey).WriteDword(name, result) != ERROR_SUCCESS) {
    throw std::runtime_error("The stand-in runtime's answer cannot be stored.");
  }
}

Hold::Hold(const std::wstring& name)
    : released_(CreateEventW(nullptr, TRUE, FALSE, ReleaseEventName(name).c_str())) {}

DWORD Serve(const std::wstring& text, DWORD success) {
  const Call call = CallToThisModule(text);
  g_calls.Append(call);

  const auto names = NamesOf(call);
  for (const std::wstring& name : names) {
    const UniqueHandle released(OpenEventW(SYNCHRONIZE, FALSE, ReleaseEventName(name).c_str()));
    if (released) WaitForSingleObject(released.get(), INFINITE);
  }
  const RegKey answers = RegKey::Open(HKEY_LOCAL_MACHINE, kAnswersKey);
  for (const std::wstring& name : names) {
    if (const auto answer = answers.ReadDword(name)) return *answer;
  }
  return success;
}

void RecordLoad() {
  g_loads.Append(CallToThisModule(L""));
}

}  // namespace lumo::standin
