// A stand-in for the runtime's dplcore.dll, built for Microsoft's C++ ABI and without a C runtime.
//
// It lives in its caller's process, so the two talk through environment variables:
//   LUMO_TOOLKIT_ANSWER  the digits of the decision, the suppress flag and the stored flag; or "t"
//                        to throw, "c" to crash, "g" to throw from GetToolkit. "300" when not set.
//   LUMO_TOOLKIT_CALLS   gains the number of each virtual operation that is called.

// MinGW's Windows headers are not for this target.
using DWORD = unsigned long;
struct MSG {
  void* fields[6];
};
extern "C" {
DWORD GetEnvironmentVariableA(const char* name, char* value, DWORD capacity);
int SetEnvironmentVariableA(const char* name, const char* value);
void RaiseException(DWORD code, DWORD flags, DWORD count, const void* arguments);
int PeekMessageA(MSG* message, void* window, unsigned first, unsigned last, unsigned action);
long long DispatchMessageA(const MSG* message);
}

namespace {

constexpr DWORD kCppException = 0xE06D7363;
constexpr DWORD kNoncontinuable = 1;
constexpr unsigned kRemove = 1;

struct Answer {
  char text[4] = {'3', '0', '0'};

  Answer() { GetEnvironmentVariableA("LUMO_TOOLKIT_ANSWER", text, sizeof text); }
  unsigned Digit(int index) const { return static_cast<unsigned>(text[index] - '0'); }
};

void Throw() {
  RaiseException(kCppException, kNoncontinuable, 0, nullptr);
}

void FailIfAsked(const Answer& answer) {
  if (answer.text[0] == 't') Throw();
  if (answer.text[0] == 'c') *static_cast<volatile int*>(nullptr) = 0;
}

// As a modal dialog would.
void DispatchMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, kRemove)) DispatchMessageA(&message);
}

}  // namespace

struct ExpirationDialogResult {
  unsigned decision;
  unsigned suppress;
  const void* toolkitData[2];
  unsigned stored;
};

class DeployUIToolkit {
 public:
  __declspec(dllexport) static DeployUIToolkit& GetToolkit();

  virtual void Initialize() { Record('1'); }

  virtual ExpirationDialogResult AskExpirationQuestion() {
    Record('2');
    const Answer answer;
    ExpirationDialogResult result{answer.Digit(0), answer.Digit(1), {this, this}, answer.Digit(2)};
    DispatchMessages();
    FailIfAsked(answer);
    return result;
  }

  virtual void RunAction() {
    Record('3');
    FailIfAsked(Answer());
  }

 private:
  // Reads a field, so that a call with the wrong `this` is not recorded.
  void Record(char operation) const {
    char calls[256];
    const DWORD length = GetEnvironmentVariableA(callsVariable_, calls, sizeof calls);
    if (length + 2 > sizeof calls) return;
    calls[length] = operation;
    calls[length + 1] = '\0';
    SetEnvironmentVariableA(callsVariable_, calls);
  }

  const char* callsVariable_ = "LUMO_TOOLKIT_CALLS";
};

DeployUIToolkit& DeployUIToolkit::GetToolkit() {
  static constinit DeployUIToolkit toolkit;
  if (Answer().text[0] == 'g') Throw();
  return toolkit;
}
