// The widget benchmarks' list item: a row with a coloured square and a goal's text, whose state flips a flag.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/text.h"

namespace bench {

class GoalItemState;

class GoalItem : public ui::StatefulWidget {
 public:
  GoalItem(ui::Key key, int index) : ui::StatefulWidget(std::move(key)), index(index) {}
  int index;
  std::shared_ptr<ui::State> createState() const override;
};

class GoalItemState : public ui::StateOf<GoalItem> {
 public:
  int done = 0;
  ui::WidgetRef build(ui::BuildContext&) override {
    using namespace ui;
    return Container({.padding = EdgeInsets::symmetric({.vertical = 2, .horizontal = 8}),
                      .color = done % 2 ? Color(0xFFE0F2E9) : Color(0xFFFFFFFF),
                      .child = Row({.children = {SizedBox({.width = 12, .height = 12, .child = ColoredBox({.color = Color(0xFF7BC8A4)})}),
                                                 SizedBox({.width = 8}),
                                                 Expanded({.child = Text("Goal " + std::to_string(widget().index) + (done ? " done" : ""),
                                                                         {.style = TextStyle{.color = Color(0xFF23292D), .fontSize = 12}})})}})});
  }
};

inline std::shared_ptr<ui::State> GoalItem::createState() const { return std::make_shared<GoalItemState>(); }

}  // namespace bench
