// Look-ups of elements by id in a parsed vector-image (SVG) document, so features can recolour, hide or
// measure named parts of a picture. A returned node is empty (false in a boolean test) when none matches.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace direra {

// The first "path" element, in document order, whose id is `id`.
pugi::xml_node getElementById(const pugi::xml_node& document, std::string_view id);
// The first element of any name whose id is `id`.
pugi::xml_node getElementByIdAnyType(const pugi::xml_node& document, std::string_view id);
// Every element named `elementName` below `node` (at any depth) whose id is in `ids`, in document order;
// elements sharing an id are all returned.
std::vector<pugi::xml_node> getElementsByIds(const pugi::xml_node& node, std::string_view elementName,
                                             const std::set<std::string, std::less<>>& ids);
// For each id of `ids`, the first element below `node` that carries it, in document order; the walk stops once
// every id is found.
std::vector<pugi::xml_node> getElementsByIdsAnyType(const pugi::xml_node& node,
                                                    const std::set<std::string, std::less<>>& ids);

}  // namespace direra
