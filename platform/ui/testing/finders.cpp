#include "platform/ui/testing/finders.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/binding.h"
#include "platform/ui/widgets/text.h"

namespace ui::testing {

Element& Finder::single() const {
  auto found = evaluate();
  if (found.size() != 1)
    throw std::runtime_error("Expected exactly one match for " + _description + ", found " + std::to_string(found.size()));
  return *found.front();
}

Finder Finder::first() const {
  auto e = _evaluate;
  return Finder("first of " + _description, [e] {
    auto v = e();
    if (v.size() > 1) v.resize(1);
    return v;
  });
}

Finder Finder::last() const {
  auto e = _evaluate;
  return Finder("last of " + _description, [e] {
    auto v = e();
    if (v.empty()) return v;
    return std::vector<Element*>{v.back()};
  });
}

Finder Finder::at(size_t index) const {
  auto e = _evaluate;
  return Finder(_description + " at " + std::to_string(index), [e, index] {
    auto v = e();
    if (index >= v.size()) return std::vector<Element*>{};
    return std::vector<Element*>{v[index]};
  });
}

namespace {

bool isOffstage(const Element& e) {
  auto* o = dynamic_cast<const Offstage*>(&e.widget());
  return o && o->offstage;
}

void collect(Element& e, bool skipOffstage, std::vector<Element*>& out) {
  out.push_back(&e);
  if (skipOffstage && isOffstage(e)) return;
  e.visitChildren([&](Element& c) { collect(c, skipOffstage, out); });
}

Element* root() {
  auto* b = WidgetsBinding::instance();
  return b ? b->rootElement() : nullptr;
}

}  // namespace

void PrintTo(const Finder& finder, std::ostream* os) { *os << finder.description(); }

namespace {
// Rich text that a Text widget made is found through the Text itself.
bool madeByText(const Element& e) {
  for (Element* a = e.parent(); a; a = a->parent()) {
    if (dynamic_cast<const Text*>(&a->widget())) return true;
    if (!dynamic_cast<const Semantics*>(&a->widget()) && !dynamic_cast<const ExcludeSemantics*>(&a->widget())) return false;
  }
  return false;
}

// "a", "b", ... with at most `limit` items named.
std::string quotedList(const std::vector<std::string>& items, size_t limit = 30) {
  if (items.empty()) return "none";
  std::string out;
  for (size_t i = 0; i < items.size() && i < limit; ++i) out += (i ? ", \"" : "\"") + items[i] + "\"";
  if (items.size() > limit) out += " and " + std::to_string(items.size() - limit) + " more";
  return out;
}
}  // namespace

std::optional<std::string> shownText(const Element& e) {
  if (auto* t = dynamic_cast<const Text*>(&e.widget())) return t->plainText();
  if (auto* r = dynamic_cast<const RichText*>(&e.widget()); r && r->args.text && !madeByText(e))
    return r->args.text->toPlainText(false);
  return std::nullopt;
}

std::string describeScreen() {
  std::vector<std::string> texts, identifiers;
  for (Element* e : collectElements(root())) {
    if (auto t = shownText(*e)) texts.push_back(*t);
    if (auto* s = dynamic_cast<const Semantics*>(&e->widget()); s && s->properties.identifier)
      identifiers.push_back(*s->properties.identifier);
  }
  return "texts on screen: " + quotedList(texts) + "; semantics identifiers: " + quotedList(identifiers);
}

std::string describeElement(const Element& e) {
  const Element* shown = &e;
  // The rich text a Text made stands for that Text.
  if (madeByText(e))
    while (!dynamic_cast<const Text*>(&shown->widget())) shown = shown->parent();
  if (auto text = shownText(*shown)) return "text \"" + *text + "\"";
  return e.toStringShort();
}

std::vector<Element*> collectElements(Element* rootElement, bool skipOffstage) {
  std::vector<Element*> out;
  if (rootElement) collect(*rootElement, skipOffstage, out);
  return out;
}

namespace find {

Finder byElementPredicate(std::function<bool(Element&)> predicate, std::string description, bool skipOffstage) {
  return Finder(description, [predicate, skipOffstage] {
    std::vector<Element*> out;
    for (Element* e : collectElements(root(), skipOffstage))
      if (predicate(*e)) out.push_back(e);
    return out;
  });
}

Finder byWidgetPredicate(std::function<bool(const Widget&)> predicate, std::string description, bool skipOffstage) {
  return byElementPredicate([predicate](Element& e) { return predicate(e.widget()); }, std::move(description), skipOffstage);
}

Finder text(std::string text, bool skipOffstage) {
  return byElementPredicate([text](Element& e) { return shownText(e) == text; }, "text \"" + text + "\"", skipOffstage);
}

Finder textContaining(std::string fragment, bool skipOffstage) {
  return byElementPredicate(
      [fragment](Element& e) {
        auto t = shownText(e);
        return t && t->find(fragment) != std::string::npos;
      },
      "text containing \"" + fragment + "\"", skipOffstage);
}

Finder byKey(Key key, bool skipOffstage) {
  return byElementPredicate([key](Element& e) { return e.widget().key() == key; }, "key " + key.toString(), skipOffstage);
}

Finder bySemanticsIdentifier(std::string identifier) {
  return byElementPredicate(
      [identifier](Element& e) {
        auto* s = dynamic_cast<const Semantics*>(&e.widget());
        return s && s->properties.identifier == identifier;
      },
      "semantics identifier \"" + identifier + "\"");
}

Finder bySemanticsLabel(std::string label) {
  return Finder("semantics label \"" + label + "\"", [label] {
    std::vector<Element*> out;
    auto* b = WidgetsBinding::instance();
    if (!b) return out;
    b->semanticsTree().visit([&](const SemanticsNode& n) {
      if (n.label == label && n.owner && n.owner->debugCreator) out.push_back(n.owner->debugCreator);
    });
    return out;
  });
}

Finder descendant(Chain chain) {
  return Finder(chain.matching.description() + " below " + chain.of.description(), [chain] {
    std::vector<Element*> out;
    auto matches = chain.matching.evaluate();
    for (Element* anchor : chain.of.evaluate()) {
      for (Element* e : collectElements(anchor)) {
        if (e == anchor && !chain.matchRoot) continue;
        if (std::find(matches.begin(), matches.end(), e) != matches.end() &&
            std::find(out.begin(), out.end(), e) == out.end())
          out.push_back(e);
      }
    }
    return out;
  });
}

Finder ancestor(Chain chain) {
  return Finder(chain.matching.description() + " above " + chain.of.description(), [chain] {
    std::vector<Element*> out;
    auto matches = chain.matching.evaluate();
    for (Element* anchor : chain.of.evaluate()) {
      for (Element* e = chain.matchRoot ? anchor : anchor->parent(); e; e = e->parent()) {
        if (std::find(matches.begin(), matches.end(), e) != matches.end() &&
            std::find(out.begin(), out.end(), e) == out.end())
          out.push_back(e);
      }
    }
    return out;
  });
}

}  // namespace find

}  // namespace ui::testing
