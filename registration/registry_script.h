// The language of the .rgs files:
//
//   HKLM { NoRemove SOFTWARE { ForceRemove 'A key' = s 'default' { val Number = d '1' } Delete Old
//   } }
//
// Words are parted by white space. In quotes, '' is a quote. Anywhere, %NAME% is a replacement and
// %% a percent sign.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumo {

struct Replacement {
  std::wstring_view name;
  std::wstring value;
};

struct ScriptValue {
  std::wstring name;  // empty for the key's default value
  std::variant<std::wstring, uint32_t> data;
};

enum class KeyAction {
  kCreate,
  kNoRemove,     // someone else's key, on the way to ours
  kForceRemove,  // deleted with all below it, and then created afresh
  kDelete,       // deleted with all below it
};

struct ScriptKey {
  KeyAction action = KeyAction::kCreate;
  std::wstring name;
  std::vector<ScriptValue> values = {};
  std::vector<ScriptKey> subkeys = {};
};

// The script's root keys. A replacement goes into a word that has already been parsed, so it is
// only ever data. A key whose name comes out empty is left out, with all below it.
//
// Nothing when the script is malformed, a replacement is missing, or a key's name has a backslash.
std::optional<std::vector<ScriptKey>> ParseRegistryScript(
    std::wstring_view script, std::span<const Replacement> replacements);

}  // namespace lumo
