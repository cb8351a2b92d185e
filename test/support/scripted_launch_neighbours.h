// One double for every subsystem the launch sequence calls: each call, by its name, succeeds at once (unless
// scripted), fails, hangs, or takes a given time on the runtime clock. Every call is recorded in order.
// ScopedLaunchNeighbours installs it in place of every launch interface while it lives.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "lib/app/startup/launch_neighbours.h"
#include "lib/data/marlune/neighbours/drift_mirror_hooks.h"
#include "lib/server/neighbours/cloud_backup.h"
#include "platform/runtime/future.h"

namespace direra::testing {

struct LaunchCallScript {
  enum class Kind { succeed, fail, hang, take };
  Kind kind = Kind::succeed;
  rt::Duration duration;  // for take
  std::string message = "scripted failure";
  std::exception_ptr error;  // thrown in place of a runtime_error with the message when set

  static LaunchCallScript succeed() { return {}; }
  static LaunchCallScript fail(std::string message = "scripted failure") {
    return {.kind = Kind::fail, .message = std::move(message)};
  }
  static LaunchCallScript failWith(std::exception_ptr error) { return {.kind = Kind::fail, .error = error}; }
  static LaunchCallScript hang() { return {.kind = Kind::hang}; }
  static LaunchCallScript take(rt::Duration d) { return {.kind = Kind::take, .duration = d}; }
};

class ScriptedLaunchNeighbours final : public AccountService,
                                       public AppLinks,
                                       public AppEntryServices,
                                       public DeviceScreen,
                                       public NullDriftMirrorHooks,
                                       public BulletStoreLaunch,
                                       public NullCloudBackup,
                                       public ExperimentsLaunch,
                                       public DownloadableAssetsLaunch,
                                       public AttributionLaunch,
                                       public FocusModeLaunch,
                                       public ItemsLaunch,
                                       public BirdhouseSceneLaunch,
                                       public ActionsLaunch,
                                       public StoriesLaunch,
                                       public AudioLaunch,
                                       public SelfCareLaunch,
                                       public AppLifecycleLaunch,
                                       public LoggingLaunch,
                                       public NotificationsLaunch,
                                       public ReferralsLaunch,
                                       public GoalsLaunch,
                                       public FriendsLaunch,
                                       public MicropetsLaunch,
                                       public HomeLaunch,
                                       public InsightsLaunch,
                                       public DayRecordLaunch,
                                       public GoodVibesLaunch,
                                       public GiftsLaunch,
                                       public SupportRepairLaunch,
                                       public BuddiesLaunch,
                                       public ChallengesLaunch,
                                       public FriendQuestionsLaunch,
                                       public HealthLaunch,
                                       public AnimationEngineLaunch,
                                       public ServerClientLaunch,
                                       public HomeWidgetsLaunch {
 public:
  void script(std::string name, LaunchCallScript how) { scripts[std::move(name)] = how; }

  // Scripted answers of the calls that return something.
  std::optional<std::string> initialLink;
  std::optional<std::string> advertisingIdentifier;
  std::set<std::string> lazyBoxNames;
  bool bulletLazy = false;
  bool serverAccessBlocked = false;
  bool employee = false;

  // Every call by name, in the order made.
  std::vector<std::string> calls;
  bool called(std::string_view name) const {
    for (auto& c : calls) {
      if (c == name) return true;
    }
    return false;
  }
  size_t indexOf(std::string_view name) const {
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i] == name) return i;
    }
    return calls.size();
  }

  rt::Future<std::optional<std::string>> getInitialLink() override {
    auto link = initialLink;
    return launchCall("getInitialLink").then([link] { return link; });
  }
  std::set<std::string> lazyHiveBoxNamesAtLaunch() override {
    launchCallSync("lazyHiveBoxNamesAtLaunch");
    return lazyBoxNames;
  }
  bool bulletBoxOpensLazily() override {
    launchCallSync("bulletBoxOpensLazily");
    return bulletLazy;
  }
  bool isServerAccessBlocked() override { return serverAccessBlocked; }
  rt::Future<std::optional<std::string>> getAdvertisingIdentifier() override {
    auto id = advertisingIdentifier;
    return launchCall("getAdvertisingIdentifier").then([id] { return id; });
  }
  rt::Future<bool> isEmployeeAccountSafely() override { return rt::Future<bool>::value(employee); }
  rt::Future<void> settleBulletBoxForSession(std::function<rt::Future<void>()> fullRead) override {
    auto settled = launchCall("settleBulletBoxForSession");
    return settled.then([fullRead] { return fullRead(); });
  }

  std::map<std::string, LaunchCallScript> scripts;

  // Lets every hanging call finish, so a test can end without coroutines that wait forever on this double.
  void releaseHangs() {
    if (!_never.isCompleted()) _never.complete();
  }

 protected:
  rt::Future<void> launchCall(std::string_view name) override {
    calls.emplace_back(name);
    auto how = scriptOf(name);
    switch (how.kind) {
      case LaunchCallScript::Kind::succeed: return rt::Future<void>::value();
      case LaunchCallScript::Kind::fail: return rt::Future<void>::error(errorOf(how));
      case LaunchCallScript::Kind::hang: return _never.future();
      case LaunchCallScript::Kind::take: return rt::delayed(how.duration);
    }
    return rt::Future<void>::value();
  }
  void launchCallSync(std::string_view name) override {
    calls.emplace_back(name);
    if (auto how = scriptOf(name); how.kind == LaunchCallScript::Kind::fail) std::rethrow_exception(errorOf(how));
  }

 private:
  static std::exception_ptr errorOf(const LaunchCallScript& how) {
    return how.error ? how.error : std::make_exception_ptr(std::runtime_error(how.message));
  }
  LaunchCallScript scriptOf(std::string_view name) const {
    auto it = scripts.find(std::string(name));
    return it == scripts.end() ? LaunchCallScript::succeed() : it->second;
  }
  rt::Completer<void> _never;
};

// Installs one ScriptedLaunchNeighbours as every launch interface; puts the previous ones back at the end.
class ScopedLaunchNeighbours {
 public:
  ScopedLaunchNeighbours() { swapAll(); }
  ~ScopedLaunchNeighbours() { swapAll(); }
  ScopedLaunchNeighbours(const ScopedLaunchNeighbours&) = delete;
  ScopedLaunchNeighbours& operator=(const ScopedLaunchNeighbours&) = delete;

  ScriptedLaunchNeighbours* operator->() { return neighbours.get(); }
  const std::shared_ptr<ScriptedLaunchNeighbours> neighbours = std::make_shared<ScriptedLaunchNeighbours>();

 private:
  template <class... Slots>
  struct SlotList {};
  using All = SlotList<InstalledAccountService, InstalledAppLinks, InstalledAppEntryServices, InstalledDeviceScreen,
                       InstalledDriftMirrorHooks, InstalledBulletStoreLaunch, InstalledCloudBackup,
                       InstalledExperimentsLaunch, InstalledDownloadableAssetsLaunch, InstalledAttributionLaunch,
                       InstalledFocusModeLaunch,
                       InstalledItemsLaunch, InstalledBirdhouseSceneLaunch, InstalledActionsLaunch,
                       InstalledStoriesLaunch, InstalledAudioLaunch, InstalledSelfCareLaunch,
                       InstalledAppLifecycleLaunch, InstalledLoggingLaunch, InstalledNotificationsLaunch,
                       InstalledReferralsLaunch, InstalledGoalsLaunch, InstalledFriendsLaunch, InstalledMicropetsLaunch,
                       InstalledHomeLaunch, InstalledInsightsLaunch, InstalledDayRecordLaunch,
                       InstalledGoodVibesLaunch, InstalledGiftsLaunch, InstalledSupportRepairLaunch,
                       InstalledBuddiesLaunch, InstalledChallengesLaunch, InstalledFriendQuestionsLaunch,
                       InstalledHealthLaunch, InstalledAnimationEngineLaunch, InstalledServerClientLaunch,
                       InstalledHomeWidgetsLaunch>;

  // First call: installs the double and keeps what was there; second call: puts that back.
  void swapAll() { swap(All{}); }
  template <class... Slots>
  void swap(SlotList<Slots...>) {
    size_t i = 0;
    (swapOne<Slots>(i++), ...);
    _installed = !_installed;
  }
  template <class Slot>
  void swapOne(size_t i) {
    using Interface = typename decltype(Slot::get())::element_type;
    if (_previous.size() <= i) _previous.resize(i + 1);
    if (!_installed) {
      _previous[i] = std::static_pointer_cast<void>(Slot::set(std::static_pointer_cast<Interface>(neighbours)));
    } else {
      Slot::set(std::static_pointer_cast<Interface>(_previous[i]));
    }
  }
  std::vector<std::shared_ptr<void>> _previous;
  bool _installed = false;
};

}  // namespace direra::testing
