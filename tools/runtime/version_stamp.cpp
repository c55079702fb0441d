/*
 * Turns a version into four 16-bit numbers and writes them into a file as a version resource. The
 * resource is a tree of nested blocks built from the inside out, because each block's header holds
 * a length that includes its children. StampVersion then hands the finished bytes to the Windows
 * resource update calls.
 */
#include "tools/runtime/version_stamp.h"

#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <stdexcept>

#include "common/dotted_version.h"
#include "platform/files.h"
#include "platform/text.h"

namespace lumo::standin {
namespace {

// The values are written as they are into the third word of a block's header: 0 for binary, 1 for
// text.
enum class ValueType : WORD { kBinary, kText };

template <typename Record>
std::string RawBytes(const Record& record) {
  return {reinterpret_cast<const char*>(&record), sizeof record};
}

// Pads with zeros to a multiple of four before appending, so 6 bytes become 8. Padding goes in
// front, so a block's own length doesn't count any after it.
void AppendAligned(std::string& block, std::string_view bytes) {
  block.resize((block.size() + 3) / 4 * 4);
  block += bytes;
}

// A node of the resource's tree: three words, its name, its value and its children.
std::string Block(std::wstring_view name, ValueType type, std::string_view value,
                  std::initializer_list<std::string> children = {}) {
  // Holds the place of the header until the sizes are known.
  WORD header[3] = {};
  std::string block = RawBytes(header);
  block += BytesOf(std::wstring(name) + L'\0');
  AppendAligned(block, value);
  for (const std::string& child : children) AppendAligned(block, child);

  header[0] = static_cast<WORD>(block.size());
  header[1] = static_cast<WORD>(value.size() / (type == ValueType::kText ? sizeof(wchar_t) : 1));
  header[2] = static_cast<WORD>(type);
  std::memcpy(block.data(), header, sizeof header);
  return block;
}

std::string TextBlock(std::wstring_view name, std::wstring_view text) {
  return Block(name, ValueType::kText, BytesOf(std::wstring(text) + L'\0'));
}

std::string VersionBlock(FileVersion version, std::wstring_view fullVersion) {
  const auto [major, minor, third, fourth] = version;
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  fixed.dwFileVersionMS = DWORD{major} << 16 | minor;
  fixed.dwFileVersionLS = DWORD{third} << 16 | fourth;

  const std::wstring numbers = Format(L"%d.%d.%d.%d", major, minor, third, fourth);
  const std::string table =
      Block(L"040904e4", ValueType::kText, {},
            {TextBlock(L"FileVersion", numbers),
             TextBlock(L"Full Version", fullVersion.empty() ? numbers : fullVersion)});
  return Block(L"VS_VERSION_INFO", ValueType::kBinary, RawBytes(fixed),
               {Block(L"StringFileInfo", ValueType::kText, {}, {table})});
}

}  // namespace

FileVersion FileVersionOf(std::wstring_view version) {
  const auto [major, minor, micro, update] = ParseVersionQuad(version).value();
  const auto word = [](uint32_t number) { return static_cast<uint16_t>(number); };
  // Drops the leading 1 and multiplies the update by ten: "1.8.0_121" becomes 8.0.1210.0. Only the
  // low 16 bits are kept, so an update above 6553 would wrap.
  if (major == 1) return {word(minor), word(micro), word(update * 10), 0};
  return {word(major), word(minor), word(micro), word(update)};
}

void StampVersion(const std::wstring& path, FileVersion version, std::wstring_view fullVersion) {
  std::string block = VersionBlock(version, fullVersion);
  // FALSE keeps the resources that the file already has.
  const HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
  const bool added =
      update && UpdateResourceW(update, RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO), LANG_NEUTRAL,
                                block.data(), static_cast<DWORD>(block.size()));
  // Once begun, the update is ended even when adding failed; !added then tells Windows to discard
  // the changes.
  if (!update || !EndUpdateResourceW(update, !added) || !added) {
    throw std::runtime_error("The file cannot be given a version.");
  }
}

}  // namespace lumo::standin
