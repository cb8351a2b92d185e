#include "lib/app/startup/hive_rebuild_startup_screen.h"

#include "lib/screen/hive/hive_rebuild_screen_content.h"
#include "lib/server/neighbours/account_id.h"
#include "platform/ui/widgets/app.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/scaffold.h"
#include "platform/ui/widgets/text.h"
#include "platform/ui/widgets/theme.h"

namespace direra {

using namespace ui;

namespace {

WidgetRef progressBar(const ColorScheme& colors, double progress) {
  return Container({.height = 6,
                    .decoration = {.color = colors.outline, .borderRadius = BorderRadius::circular(3)},
                    .child = FractionallySizedBox({.widthFactor = progress,
                                                   .alignment = Alignment::centerLeft(),
                                                   .child = Container({.decoration = {.color = colors.primary,
                                                                                      .borderRadius = BorderRadius::circular(3)}})})});
}

WidgetRef detailLine(std::string text, std::string identifier) {
  return Semantics({.identifier = std::move(identifier), .child = Text(std::move(text))});
}

class HiveRebuildBlockingBody : public StatelessWidget {
 public:
  explicit HiveRebuildBlockingBody(HiveBoxRebuildProgress record) : _record(std::move(record)) {}
  WidgetRef build(BuildContext& context) const override {
    auto& theme = Theme::of(context);
    auto& colors = theme.colorScheme;
    auto content = hiveRebuildScreenContent(_record, getAccountIdSafely());
    std::vector<WidgetRef> progress;
    if (content.showsProgressBar) progress.push_back(progressBar(colors, content.progress));
    progress.push_back(Semantics({.identifier = "hive_rebuild.progress", .child = Text(content.progressLabel)}));
    std::vector<WidgetRef> children = {
        Column({.crossAxisAlignment = CrossAxisAlignment::stretch, .spacing = 8, .children = progress}),
        Text(content.heading, {.style = {.fontSize = 24, .fontWeight = FontWeight::w600}}),
        Text(content.subheading, {.style = {.color = colors.primary}}),
    };
    for (auto& paragraph : content.body) children.push_back(Text(paragraph));
    children.push_back(Container(
        {.padding = EdgeInsets::all(16),
         .decoration = {.color = colors.outline, .borderRadius = BorderRadius::circular(12)},
         .child = Column({.crossAxisAlignment = CrossAxisAlignment::start,
                          .spacing = 4,
                          .children = {Text("Details for support", {.style = {.fontWeight = FontWeight::w600}}),
                                       detailLine(content.friendCodeLine, "hive_rebuild.friend_code"),
                                       detailLine(content.fileLine, "hive_rebuild.box_name"),
                                       detailLine(content.sizeLine, "hive_rebuild.box_size")}})}));
    return Semantics(
        {.identifier = "screen.hive_rebuild",
         .child = Scaffold({.body = SafeArea({.child = Padding({.padding = EdgeInsets::all(24),
                                                                 .child = Column({.mainAxisAlignment = MainAxisAlignment::center,
                                                                                  .crossAxisAlignment = CrossAxisAlignment::stretch,
                                                                                  .spacing = 16,
                                                                                  .children = children})})})})});
  }

 private:
  HiveBoxRebuildProgress _record;
};

}  // namespace

WidgetRef HiveRebuildBlockingScreen(const HiveBoxRebuildProgress& record) {
  return App({.theme = ThemeData::light(), .home = std::make_shared<HiveRebuildBlockingBody>(record)});
}

class HiveRebuildStartupScreenState : public StateOf<HiveRebuildStartupScreen> {
 public:
  void initState() override {
    _record = widget().args.record;
    _listener = hiveBoxRebuildInProgress().addListener(guard([this] {
      auto value = hiveBoxRebuildInProgress().value();
      if (value) setState([&] { _record = *value; });
    }));
  }
  void dispose() override {
    hiveBoxRebuildInProgress().removeListener(_listener);
    StateOf::dispose();
  }
  WidgetRef build(BuildContext&) override { return HiveRebuildBlockingScreen(_record); }

 private:
  HiveBoxRebuildProgress _record;
  foundation::ListenerId _listener = 0;
};
UI_CREATE_STATE(HiveRebuildStartupScreen)

}  // namespace direra
