// The overlay: a stack of independently built entries (route pages, barriers, floating bars) that anyone below
// it can add to. Entries under an opaque entry are kept offstage, with their tickers muted, when they maintain
// their state, and are not built at all otherwise.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/widgets/framework.h"

namespace ui {

class OverlayState;

class OverlayEntry : public std::enable_shared_from_this<OverlayEntry> {
 public:
  struct Args {
    // Covers everything below it, so the entries below need not be shown.
    bool opaque = false;
    // Keep the subtree (offstage) while an opaque entry covers it.
    bool maintainState = false;
    WidgetBuilder builder;
  };
  explicit OverlayEntry(Args a) : _builder(std::move(a.builder)), _opaque(a.opaque), _maintainState(a.maintainState) {}
  static std::shared_ptr<OverlayEntry> create(Args a) { return std::make_shared<OverlayEntry>(std::move(a)); }

  bool opaque() const { return _opaque; }
  void setOpaque(bool value);
  bool maintainState() const { return _maintainState; }
  void setMaintainState(bool value);
  // Whether the entry is in an overlay now.
  bool mounted() const { return _overlay != nullptr; }
  OverlayState* overlay() const { return _overlay; }
  // Takes the entry out of its overlay (nothing when it is in none).
  void remove();
  // Rebuilds the entry's subtree in the next frame.
  void markNeedsBuild();

  WidgetRef build(BuildContext& context) const { return _builder ? _builder(context) : WidgetRef(); }

 private:
  friend class OverlayState;
  friend class OverlayEntryWidgetState;
  WidgetBuilder _builder;
  bool _opaque;
  bool _maintainState;
  OverlayState* _overlay = nullptr;
  // The state that builds this entry, while one is mounted.
  State* _builtBy = nullptr;
};

using OverlayEntryRef = std::shared_ptr<OverlayEntry>;

class Overlay : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::vector<OverlayEntryRef> initialEntries;
  };
  explicit Overlay(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;

  // The nearest enclosing overlay; throws std::logic_error when there is none.
  static OverlayState& of(BuildContext& context);
  static OverlayState* maybeOf(BuildContext& context);
};

class OverlayState : public StateOf<Overlay> {
 public:
  // On top, or just above `above` / just below `below` when given (and present).
  void insert(OverlayEntryRef entry, OverlayEntry* below = nullptr, OverlayEntry* above = nullptr);
  void insertAll(const std::vector<OverlayEntryRef>& entries, OverlayEntry* below = nullptr, OverlayEntry* above = nullptr);
  // Bottom to top.
  const std::vector<OverlayEntryRef>& entries() const { return _entries; }
  // Entries built onstage now (under no opaque entry), bottom to top.
  std::vector<OverlayEntryRef> visibleEntries() const;

  void initState() override;
  void dispose() override;
  WidgetRef build(BuildContext& context) override;

 private:
  friend class OverlayEntry;
  void removeEntry(OverlayEntry& entry);
  void changed();
  std::vector<OverlayEntryRef> _entries;
};

}  // namespace ui
