// The semantics tree: what assistive technology (and the widget tests) read from the screen. Render objects
// describe themselves into a configuration; the tree is assembled from the render tree on request: each
// boundary becomes a node with its global rectangle, merged or excluded descendants fold into their node.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/geometry.h"

namespace ui {

class RenderObject;

// What assistive technology can ask a node to do.
enum class SemanticsAction { tap, longPress };

struct SemanticsProperties {
  std::optional<std::string> identifier;
  std::optional<std::string> label;
  std::optional<std::string> value;
  std::optional<std::string> hint;
  std::optional<bool> button;
  std::optional<bool> header;
  std::optional<bool> image;
  std::optional<bool> liveRegion;
  std::optional<bool> enabled;
  std::optional<bool> selected;
  std::optional<bool> checked;
  std::optional<bool> textField;
  std::optional<bool> hidden;
  std::function<void()> onTap;
  std::function<void()> onLongPress;
};

struct SemanticsConfiguration {
  // Makes a node of its own (otherwise its properties go to the nearest node above).
  bool isSemanticBoundary = false;
  // Every descendant's labels and actions fold into this node.
  bool isMergingSemanticsOfDescendants = false;
  // Descendants are left out of the tree.
  bool excludeDescendants = false;
  // This object and its subtree are left out (offstage, invisible, excluded).
  bool excludeSelf = false;
  SemanticsProperties properties;
};

class SemanticsNode {
 public:
  int id = 0;
  Rect rect;  // global logical pixels
  std::string identifier;
  std::string label;
  std::string value;
  std::string hint;
  bool isButton = false, isHeader = false, isImage = false, isLiveRegion = false, isSelected = false;
  std::optional<bool> isEnabled, isChecked;
  bool isTextField = false;
  bool hasTap = false, hasLongPress = false;
  std::function<void()> onTap, onLongPress;
  const RenderObject* owner = nullptr;
  std::vector<SemanticsNode> children;

  bool hasAction(SemanticsAction action) const { return action == SemanticsAction::tap ? hasTap : hasLongPress; }
  // Runs the action's handler; false when the node has none or is disabled.
  bool performAction(SemanticsAction action) const;
  // Depth-first, the node itself first.
  void visit(const std::function<void(const SemanticsNode&)>& fn) const;
  // One node per line, indented by depth: `label "Save" identifier "save" button rect ...`.
  std::string toString(int indent = 0) const;
};

// Performs the action on the node with this id below (or at) `root`; false when there is no such node or it
// cannot perform the action.
bool performSemanticsAction(const SemanticsNode& root, int id, SemanticsAction action);

// Builds the tree of a laid-out render tree (the root node spans the root).
SemanticsNode buildSemanticsTree(const RenderObject& root);

}  // namespace ui
