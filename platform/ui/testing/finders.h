// Finders for widget tests: which elements of the current tree show a text, carry a key, are of a type, have a
// semantics identifier or label, or match a predicate; chained to descendants or ancestors of other finders.
// Elements under an offstage widget are skipped unless asked for.
#pragma once

#include <functional>
#include <optional>
#include <iosfwd>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/widgets/framework.h"

namespace ui::testing {

class Finder {
 public:
  using Evaluate = std::function<std::vector<Element*>()>;
  Finder(std::string description, Evaluate evaluate) : _description(std::move(description)), _evaluate(std::move(evaluate)) {}

  std::vector<Element*> evaluate() const { return _evaluate(); }
  size_t count() const { return evaluate().size(); }
  bool exists() const { return !evaluate().empty(); }
  // The one match; throws std::runtime_error naming the finder when there are none or several.
  Element& single() const;
  Finder first() const;
  Finder last() const;
  Finder at(size_t index) const;
  const std::string& description() const { return _description; }

 private:
  std::string _description;
  Evaluate _evaluate;
};

// A finder in test failure messages is its description.
void PrintTo(const Finder& finder, std::ostream* os);

// Every element of the tree under `root`, depth first (parents before children).
std::vector<Element*> collectElements(Element* root, bool skipOffstage = true);

// The text an element shows when it is a Text (or rich text not made by one).
std::optional<std::string> shownText(const Element& element);
// What is on screen, for failure messages: the texts shown and the semantics identifiers, in tree order.
std::string describeScreen();
// One element as a failure message names it: its text when it shows one, else its widget (and key).
std::string describeElement(const Element& element);

namespace find {

// Text widgets (and rich text not made by one) whose whole text, spans included, is `text`.
Finder text(std::string text, bool skipOffstage = true);
Finder textContaining(std::string fragment, bool skipOffstage = true);
Finder byKey(Key key, bool skipOffstage = true);
Finder byElementPredicate(std::function<bool(Element&)> predicate, std::string description = "element matching predicate",
                          bool skipOffstage = true);
Finder byWidgetPredicate(std::function<bool(const Widget&)> predicate, std::string description = "widget matching predicate",
                         bool skipOffstage = true);
template <class W>
Finder byType(bool skipOffstage = true) {
  return byElementPredicate([](Element& e) { return typeid(e.widget()) == typeid(W); },
                            std::string("type ") + typeid(W).name(), skipOffstage);
}
// Semantics widgets with this identifier.
Finder bySemanticsIdentifier(std::string identifier);
// Elements whose render object made a semantics node with this label.
Finder bySemanticsLabel(std::string label);
struct Chain {
  Finder of;
  Finder matching;
  bool matchRoot = false;
};
Finder descendant(Chain chain);
Finder ancestor(Chain chain);

}  // namespace find

}  // namespace ui::testing
