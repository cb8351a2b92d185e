#include "platform/ui/widgets/overlay.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/widgets/basic.h"

namespace ui {

// Builds one entry; kept by key across reorders, so the entry's subtree keeps its state when it moves.
UI_STATEFUL_WIDGET(OverlayEntryWidget, { OverlayEntryRef entry; });

class OverlayEntryWidgetState final : public StateOf<OverlayEntryWidget> {
 public:
  void initState() override { widget().args.entry->_builtBy = this; }
  void dispose() override {
    if (widget().args.entry->_builtBy == this) widget().args.entry->_builtBy = nullptr;
  }
  WidgetRef build(BuildContext& context) override {
    WidgetRef built = widget().args.entry->build(context);
    // Each entry records apart from the others (a toast over a page leaves the page's recording alone).
    return RepaintBoundary({.child = built ? built : WidgetRef(SizedBox::shrink())});
  }
};

UI_CREATE_STATE(OverlayEntryWidget)

void OverlayEntry::setOpaque(bool value) {
  if (_opaque == value) return;
  _opaque = value;
  if (_overlay) _overlay->changed();
}

void OverlayEntry::setMaintainState(bool value) {
  if (_maintainState == value) return;
  _maintainState = value;
  if (_overlay) _overlay->changed();
}

void OverlayEntry::remove() {
  if (_overlay) _overlay->removeEntry(*this);
}

void OverlayEntry::markNeedsBuild() {
  if (_builtBy && _builtBy->mounted()) _builtBy->setState();
}

std::shared_ptr<State> Overlay::createState() const { return std::make_shared<OverlayState>(); }

OverlayState* Overlay::maybeOf(BuildContext& context) { return context.findStateOfTypeFromSelf<OverlayState>(); }

OverlayState& Overlay::of(BuildContext& context) {
  OverlayState* s = maybeOf(context);
  if (!s) throw std::logic_error("Overlay::of: no overlay encloses this context");
  return *s;
}

void OverlayState::initState() {
  for (auto& e : widget().args.initialEntries) {
    if (e->_overlay) throw std::logic_error("an overlay entry is already in an overlay");
    e->_overlay = this;
    _entries.push_back(e);
  }
}

void OverlayState::dispose() {
  for (auto& e : _entries) e->_overlay = nullptr;
  _entries.clear();
}

void OverlayState::insert(OverlayEntryRef entry, OverlayEntry* below, OverlayEntry* above) {
  insertAll({std::move(entry)}, below, above);
}

void OverlayState::insertAll(const std::vector<OverlayEntryRef>& entries, OverlayEntry* below, OverlayEntry* above) {
  if (entries.empty()) return;
  for (auto& e : entries)
    if (e->_overlay) throw std::logic_error("an overlay entry is already in an overlay");
  auto indexOf = [this](OverlayEntry* e) -> std::optional<size_t> {
    for (size_t i = 0; i < _entries.size(); ++i)
      if (_entries[i].get() == e) return i;
    return std::nullopt;
  };
  size_t at = _entries.size();
  if (below) {
    if (auto i = indexOf(below)) at = *i;
  } else if (above) {
    if (auto i = indexOf(above)) at = *i + 1;
  }
  for (auto& e : entries) e->_overlay = this;
  _entries.insert(_entries.begin() + long(at), entries.begin(), entries.end());
  changed();
}

void OverlayState::removeEntry(OverlayEntry& entry) {
  auto it = std::find_if(_entries.begin(), _entries.end(), [&entry](const OverlayEntryRef& e) { return e.get() == &entry; });
  if (it == _entries.end()) return;
  entry._overlay = nullptr;
  _entries.erase(it);
  changed();
}

void OverlayState::changed() {
  if (mounted()) setState();
}

std::vector<OverlayEntryRef> OverlayState::visibleEntries() const {
  std::vector<OverlayEntryRef> out;
  for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
    out.insert(out.begin(), *it);
    if ((*it)->opaque()) break;
  }
  return out;
}

WidgetRef OverlayState::build(BuildContext&) {
  // From the top down: onstage until the first opaque entry, then offstage (kept) or left out.
  Widgets children;
  bool onstage = true;
  for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
    const OverlayEntryRef& e = *it;
    if (onstage || e->maintainState()) {
      children.insert(children.begin(), Offstage({.key = ObjectKey(e), .offstage = !onstage, .child = OverlayEntryWidget({.entry = e})}));
    }
    if (e->opaque()) onstage = false;
  }
  return Stack({.fit = StackFit::expand, .clipBehavior = Clip::none, .children = std::move(children)});
}

}  // namespace ui
