#include "platform/ui/rendering/semantics.h"

#include <sstream>

#include "platform/ui/rendering/render_object.h"

namespace ui {

void SemanticsNode::visit(const std::function<void(const SemanticsNode&)>& fn) const {
  fn(*this);
  for (const auto& c : children) c.visit(fn);
}

bool SemanticsNode::performAction(SemanticsAction action) const {
  if (isEnabled == false) return false;
  const auto& handler = action == SemanticsAction::tap ? onTap : onLongPress;
  if (!handler) return false;
  // A copy: the handler may rebuild the tree this node belongs to.
  auto run = handler;
  run();
  return true;
}

bool performSemanticsAction(const SemanticsNode& root, int id, SemanticsAction action) {
  const SemanticsNode* found = nullptr;
  root.visit([&](const SemanticsNode& n) {
    if (!found && n.id == id) found = &n;
  });
  return found && found->performAction(action);
}

std::string SemanticsNode::toString(int indent) const {
  std::ostringstream s;
  s << std::string(indent * 2, ' ') << "SemanticsNode#" << id;
  if (!identifier.empty()) s << " identifier \"" << identifier << "\"";
  if (!label.empty()) s << " label \"" << label << "\"";
  if (!value.empty()) s << " value \"" << value << "\"";
  if (!hint.empty()) s << " hint \"" << hint << "\"";
  if (isButton) s << " button";
  if (isHeader) s << " header";
  if (isImage) s << " image";
  if (isLiveRegion) s << " liveRegion";
  if (isSelected) s << " selected";
  if (isTextField) s << " textField";
  if (isEnabled) s << (*isEnabled ? " enabled" : " disabled");
  if (isChecked) s << (*isChecked ? " checked" : " unchecked");
  if (hasTap) s << " tap";
  if (hasLongPress) s << " longPress";
  s << " " << rect.toString() << "\n";
  for (const auto& c : children) s << c.toString(indent + 1);
  return s.str();
}

namespace {

void append(std::string& into, const std::string& text) {
  if (text.empty()) return;
  if (!into.empty()) into += "\n";
  into += text;
}

void apply(const SemanticsProperties& p, SemanticsNode& node) {
  if (p.identifier && node.identifier.empty()) node.identifier = *p.identifier;
  if (p.label) append(node.label, *p.label);
  if (p.value) append(node.value, *p.value);
  if (p.hint) append(node.hint, *p.hint);
  node.isButton |= p.button.value_or(false);
  node.isHeader |= p.header.value_or(false);
  node.isImage |= p.image.value_or(false);
  node.isLiveRegion |= p.liveRegion.value_or(false);
  node.isSelected |= p.selected.value_or(false);
  node.isTextField |= p.textField.value_or(false);
  if (p.enabled) node.isEnabled = p.enabled;
  if (p.checked) node.isChecked = p.checked;
  if (p.onTap) {
    node.hasTap = true;
    node.onTap = p.onTap;
  }
  if (p.onLongPress) {
    node.hasLongPress = true;
    node.onLongPress = p.onLongPress;
  }
}

void collect(const RenderObject& ro, SemanticsNode& into, bool merging, int& nextId) {
  SemanticsConfiguration cfg;
  ro.describeSemanticsConfiguration(cfg);
  if (cfg.excludeSelf) return;
  bool makesNode = cfg.isSemanticBoundary && !merging;
  SemanticsNode node;
  SemanticsNode* target = &into;
  if (makesNode) {
    node.id = nextId++;
    node.rect = ro.getTransformTo(nullptr).transformRect(ro.semanticBounds());
    node.owner = &ro;
    target = &node;
  }
  apply(cfg.properties, *target);
  bool childMerging = merging || cfg.isMergingSemanticsOfDescendants;
  if (!cfg.excludeDescendants) {
    ro.visitChildrenForSemantics([&](RenderObject& c) { collect(c, *target, childMerging, nextId); });
  }
  if (makesNode) into.children.push_back(std::move(node));
}

}  // namespace

SemanticsNode buildSemanticsTree(const RenderObject& root) {
  SemanticsNode node;
  node.rect = root.getTransformTo(nullptr).transformRect(root.semanticBounds());
  node.owner = &root;
  int nextId = 1;
  root.visitChildrenForSemantics([&](RenderObject& c) { collect(c, node, false, nextId); });
  return node;
}

}  // namespace ui
