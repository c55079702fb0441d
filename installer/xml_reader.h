// A small, forgiving XML reader. It knows no namespaces, DTDs or character references, does not
// match end tags to start tags, and never reports an error: it gives as much as it could read.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct XmlAttr {
  std::wstring name;
  std::wstring value;  // entities are left as they are
};

struct XmlNode {
  enum class Type { kElement, kText };

  Type type;
  std::wstring name;  // or the text
  std::vector<XmlAttr> attrs = {};
  const XmlNode* firstChild = nullptr;
  const XmlNode* next = nullptr;
  bool unfinished = false;  // the input ended inside this element's start tag
};

// Owns the nodes side by side, so that no depth of nesting takes stack to build or to free.
struct XmlDocument {
  const XmlNode* root() const { return nodes.empty() ? nullptr : &nodes.front(); }

  std::deque<XmlNode> nodes;
};

XmlDocument ParseXml(std::wstring_view text);

// The last attribute of that name.
std::optional<std::wstring_view> XmlGetAttribute(const XmlNode& element, std::wstring_view name);

// The first element of that name among the node, which may be null, and its later siblings.
const XmlNode* XmlFindElement(const XmlNode* node, std::wstring_view name);

}  // namespace lumo
