#include "registration/reboot_moves.h"

#include "common/file_checks.h"
#include "common/system_checks.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "registration/wininit_text.h"

namespace lumo {
namespace {

std::string g_lastRenameLine;

// The file is read before long names are available. A path that doesn't exist has no short form.
std::wstring ShortName(const std::wstring& path) {
  return ConvertPath(path, PathForm::kShort).value_or(path);
}

std::string RenameLine(const std::wstring& source, const std::optional<std::wstring>& target) {
  const wchar_t* const nowhere = PathExists(source) && !FileExists(source) ? L"DIRNUL" : L"NUL";
  return ToNarrow(Format(L"%ls=%ls\r\n", target ? ShortName(*target) : nowhere, ShortName(source)),
                  Encoding::kAnsi);
}

bool AddToWinInit(const std::string& line) {
  const auto windows = WindowsDirectory();
  if (!windows) return false;
  const UniqueHandle file(CreateFileW((*windows + L"\\WinInit.Ini").c_str(),
                                      GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  const DWORD size = file ? GetFileSize(file.get(), nullptr) : INVALID_FILE_SIZE;
  if (size == INVALID_FILE_SIZE) return false;

  std::string text(size, '\0');
  DWORD read = 0;
  if (!ReadFile(file.get(), text.data(), size, &read, nullptr) || read != size) return false;

  // The text only ever grows, so nothing of the old one is left behind it.
  if (SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN) != 0 ||
      !WriteAll(file.get(), WithRenameLine(std::move(text), line, g_lastRenameLine))) {
    return false;
  }
  g_lastRenameLine = line;
  return true;
}

}  // namespace

bool MoveFileAtReboot(const std::wstring& source, const std::optional<std::wstring>& target) {
  if (source.empty()) return false;
  const bool scheduled = MoveFileExW(source.c_str(), target ? target->c_str() : nullptr,
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT);
  if (IsWinNT()) return scheduled;
  return AddToWinInit(RenameLine(source, target)) || scheduled;
}

}  // namespace lumo
