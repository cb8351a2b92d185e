#include "lib/util/svg/svg_lookups.h"

namespace direra {

namespace {

// Visits the elements below `root` in document order until `visit` returns false.
template <class Visit>
void forEachElementBelow(const pugi::xml_node& root, Visit&& visit) {
  pugi::xml_node n = root.first_child();
  while (n && n != root) {
    if (n.type() == pugi::node_element && !visit(n)) return;
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling()) n = n.parent();
    if (!n || n == root) return;
    n = n.next_sibling();
  }
}

pugi::xml_node firstWithId(const pugi::xml_node& document, std::string_view id, const char* elementName) {
  pugi::xml_node found;
  forEachElementBelow(document, [&](const pugi::xml_node& n) {
    if (elementName && std::string_view(n.name()) != elementName) return true;
    auto attr = n.attribute("id");
    if (attr && std::string_view(attr.value()) == id) {
      found = n;
      return false;
    }
    return true;
  });
  return found;
}

}  // namespace

pugi::xml_node getElementById(const pugi::xml_node& document, std::string_view id) {
  return firstWithId(document, id, "path");
}

pugi::xml_node getElementByIdAnyType(const pugi::xml_node& document, std::string_view id) {
  return firstWithId(document, id, nullptr);
}

std::vector<pugi::xml_node> getElementsByIds(const pugi::xml_node& node, std::string_view elementName,
                                             const std::set<std::string, std::less<>>& ids) {
  std::vector<pugi::xml_node> out;
  forEachElementBelow(node, [&](const pugi::xml_node& n) {
    if (std::string_view(n.name()) == elementName) {
      auto attr = n.attribute("id");
      if (attr && ids.count(std::string_view(attr.value()))) out.push_back(n);
    }
    return true;
  });
  return out;
}

std::vector<pugi::xml_node> getElementsByIdsAnyType(const pugi::xml_node& node,
                                                    const std::set<std::string, std::less<>>& ids) {
  std::vector<pugi::xml_node> out;
  std::set<std::string_view> found;
  if (ids.empty()) return out;
  forEachElementBelow(node, [&](const pugi::xml_node& n) {
    auto attr = n.attribute("id");
    if (attr) {
      std::string_view id = attr.value();
      if (ids.count(id) && found.insert(id).second) out.push_back(n);
    }
    return found.size() < ids.size();
  });
  return out;
}

}  // namespace direra
