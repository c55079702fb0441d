#include "registration/jnlp_associations.h"

#include "common/product.h"
#include "common/registration_log.h"
#include "common/system_checks.h"
#include "platform/text.h"
#include "registration/file_paths.h"
#include "registration/latest_web_start.h"
#include "registration/registry_edits.h"
#include "registration/version_choices.h"

namespace lumo {
namespace {

constexpr wchar_t kClassesKey[] = L"SOFTWARE\\Classes";
constexpr wchar_t kPoliciesKey[] =
    L"SOFTWARE\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy";
constexpr wchar_t kLauncherPolicy[] = L"{9167671E-7E42-49E1-97FC-4F4712EB4CEE}";
constexpr REGSAM kPolicyAccess = kReadWrite | KEY_WOW64_64KEY;
constexpr DWORD kStartSilently = 3;
constexpr DWORD kOpenIsSafe = 0x10000;

struct ClassText {
  const wchar_t* key;
  const wchar_t* name;
  const wchar_t* text;
  const wchar_t* label;
};

bool WriteTexts(std::initializer_list<ClassText> texts) {
  bool ok = true;
  for (const auto& [key, name, text, label] : texts) {
    ok &= LogResult(
        CreateKeyNameValuePair(HKEY_LOCAL_MACHINE, JoinPath(kClassesKey, key), name, text), label);
  }
  return ok;
}

bool LogDeletion(LSTATUS error, std::wstring_view what) {
  WriteDeployRegLog(Concat(L"   Delete HKLM ", what,
                           IsGone(error) ? L" OK" : Format(L" FAILED, Error: %ld", error)));
  return IsGone(error);
}

bool DeleteClasses(std::initializer_list<const wchar_t*> names) {
  bool ok = true;
  for (const wchar_t* name : names) {
    ok &= LogDeletion(RecurseDeleteKey(HKEY_LOCAL_MACHINE, kClassesKey, name), name);
  }
  return ok;
}

std::wstring SecureCommand(std::wstring_view home, std::wstring_view launcher) {
  return Concat(L"\"", home, L"\\", launcher, L"\" -securelws \"%1\"");
}

bool WriteFileType() {
  bool ok = WriteTexts({
      {L".jnlp", L"", L"JNLPFile", L"   Create HKLM .jnlp default"},
      {L".jnlp", L"Content Type", L"application/x-lumo-jnlp-file",
       L"   Create HKLM .jnlp Content Type"},
      {L"JNLPFile", L"", L"JNLP File", L"   Create HKLM JNLPFile default"},
  });
  ok &= LogResult(SetRegDword(HKEY_LOCAL_MACHINE, JoinPath(kClassesKey, L"JNLPFile"), L"EditFlags",
                              kOpenIsSafe),
                  L"   Create HKLM JNLPFile EditFlags");
  ok &= WriteTexts(
      {{L"JNLPFile\\Shell\\Open", L"", L"&Launch", L"   Create HKLM JNLPFile Shell Open"}});
  return ok;
}

}  // namespace

bool RestoreJNLPProtocolAssociation(RegistrationFlags flags) {
  WebStartCaps caps;
  const auto webStart = GetLatestLumows32or64Home(&caps);
  WriteDeployRegLog(L"RestoreJNLPProtocolAssociation():");
  if (!webStart || flags.webDisabled || !caps.JNLPProtocol) {
    return DeleteClasses({L"jnlp", L"jnlps"});
  }

  const std::wstring command = SecureCommand(webStart->home, kPluginLauncherName);
  return WriteTexts({
      {L"jnlp", L"", L"URL:jnlp Protocol", L"   Create HKLM jnlp default"},
      {L"jnlp", L"URL Protocol", L"", L"   Create HKLM jnlp URL Protocol"},
      {L"jnlp\\Shell\\Open\\Command", L"", command.c_str(),
       L"   Create HKLM jnlp Shell Open Command"},
      {L"jnlps", L"", L"URL:jnlps Protocol", L"   Create HKLM jnlps default"},
      {L"jnlps", L"URL Protocol", L"", L"   Create HKLM jnlps URL Protocol"},
      {L"jnlps\\Shell\\Open\\Command", L"", command.c_str(),
       L"   Create HKLM jnlps Shell Open Command"},
  });
}

bool RestoreJNLPfileAssociation(RegistrationFlags flags, const std::wstring& version) {
  WebStartCaps caps;
  const auto webStart = GetLatestLumows32or64Home(&caps);
  WriteDeployRegLog(L"RestoreJNLPfileAssociation():");
  if (!webStart || flags.webDisabled) {
    bool ok = DeleteClasses({L".jnlp", L"JNLPFile"});
    if (caps.JNLPAssociation2) ok &= DeleteLauncherElevationPolicy();
    return ok;
  }

  bool ok = WriteFileType();
  std::wstring command;
  if (caps.JNLPAssociation2) {
    const std::wstring launcher = GetLauncherName(version, LauncherKind::kSecure);
    command = SecureCommand(webStart->home, launcher);
    ok &= SetLauncherElevationPolicy(webStart->home, launcher);
  } else {
    command = Concat(L"\"", webStart->home, L"\\lumows.exe\" \"%1\"");
    ok &= DeleteLauncherElevationPolicy();
  }
  ok &= WriteTexts({{L"JNLPFile\\Shell\\Open\\Command", L"", command.c_str(),
                     L"   Create HKLM JNLPFile Shell Open Command"}});
  return ok;
}

bool SetLauncherElevationPolicy(const std::wstring& directory, const std::wstring& launcher) {
  if (!IsWow64OnAmd64()) return true;
  const std::wstring key = JoinPath(kPoliciesKey, kLauncherPolicy);
  const auto write = [&](const wchar_t* name, const std::wstring& text) {
    return CreateKeyNameValuePair(HKEY_LOCAL_MACHINE, key, name, text.c_str(), kPolicyAccess);
  };
  bool ok = LogResult(write(L"AppName", launcher), L"   Create HKLM EP AppName");
  ok &= LogResult(write(L"AppPath", directory), L"   Create HKLM EP AppPath");
  ok &= LogResult(SetRegDword(HKEY_LOCAL_MACHINE, key, L"Policy", kStartSilently, kPolicyAccess),
                  L"   Create HKLM EP Policy");
  return ok;
}

bool DeleteLauncherElevationPolicy() {
  if (!IsWow64OnAmd64()) return true;
  return LogDeletion(
      RecurseDeleteKey(HKEY_LOCAL_MACHINE, kPoliciesKey, kLauncherPolicy, kPolicyAccess),
      L"EP PLUGIN2_LAUNCHER_GUID_32_64");
}

}  // namespace lumo
