// Ticker mode and the ticker providers a State mixes in. A subtree under TickerMode(enabled: false) (an
// off-screen page) keeps its animations' clocks running but asks for no frames. The providers listen to the
// nearest ticker mode without depending on it, so muting never rebuilds anything.
#pragma once

#include <memory>
#include <set>
#include <stdexcept>

#include "platform/foundation/change_notifier.h"
#include "platform/ui/scheduler/ticker.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

class TickerMode : public StatefulWidget {
 public:
  struct Args {
    Key key;
    bool enabled = true;
    WidgetRef child;
  };
  explicit TickerMode(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;

  // Whether tickers under this context may tick (every enclosing ticker mode enabled); true with none.
  static bool of(BuildContext& context);
  // The effective mode as a listenable, or null when no ticker mode encloses the context. Does not make the
  // context depend on it.
  static std::shared_ptr<ValueListenable<bool>> getNotifier(BuildContext& context);
};

namespace detail {

// A ticker that takes itself out of its provider's set when it goes.
class ProvidedTicker final : public Ticker {
 public:
  ProvidedTicker(TickerCallback onTick, std::weak_ptr<std::set<Ticker*>> registry)
      : Ticker(std::move(onTick)), _registry(std::move(registry)) {}
  ~ProvidedTicker() override {
    if (auto r = _registry.lock()) r->erase(this);
  }

 private:
  std::weak_ptr<std::set<Ticker*>> _registry;
};

}  // namespace detail

// Mixed into a State: `class PulseState : public TickerProviderStateMixin<StateOf<Pulse>>`. `single` allows
// one live ticker (one controller), which catches a second controller made by mistake.
template <class Base, bool single = false>
class TickerProviderStateMixinOf : public Base, public TickerProvider {
 public:
  // For overrides that call the mixin's own: `TickerProviderBase::dispose()`.
  using TickerProviderBase = TickerProviderStateMixinOf;

  std::unique_ptr<Ticker> createTicker(TickerCallback onTick) override {
    if (single && !_tickers->empty())
      throw std::logic_error("a single ticker provider was asked for a second ticker; use TickerProviderStateMixin");
    if (!_modeResolved) followTickerMode();
    auto ticker = std::make_unique<detail::ProvidedTicker>(std::move(onTick), _tickers);
    ticker->setMuted(!enabled());
    _tickers->insert(ticker.get());
    return ticker;
  }

  // Overrides must call these, so the provider follows its (possibly new) ticker mode.
  void didChangeDependencies() override {
    Base::didChangeDependencies();
    followTickerMode();
  }
  void activate() override {
    Base::activate();
    followTickerMode();
  }
  void dispose() override {
    stopFollowing();
    Base::dispose();
  }
  ~TickerProviderStateMixinOf() override { stopFollowing(); }

  int liveTickerCount() const { return int(_tickers->size()); }

 private:
  bool enabled() const { return !_mode || _mode->value(); }

  void followTickerMode() {
    if (!this->mounted()) return;
    _modeResolved = true;
    auto mode = TickerMode::getNotifier(this->context());
    if (mode == _mode) return;
    stopFollowing();
    _mode = mode;
    if (_mode) {
      std::weak_ptr<std::set<Ticker*>> weak = _tickers;
      auto m = std::weak_ptr<ValueListenable<bool>>(_mode);
      _listener = _mode->addListener([weak, m] {
        auto tickers = weak.lock();
        auto mode = m.lock();
        if (!tickers || !mode) return;
        for (Ticker* t : *tickers) t->setMuted(!mode->value());
      });
    }
    for (Ticker* t : *_tickers) t->setMuted(!enabled());
  }

  void stopFollowing() {
    if (_mode && _listener) _mode->removeListener(_listener);
    _listener = 0;
    _mode.reset();
  }

  std::shared_ptr<std::set<Ticker*>> _tickers = std::make_shared<std::set<Ticker*>>();
  std::shared_ptr<ValueListenable<bool>> _mode;
  ListenerId _listener = 0;
  bool _modeResolved = false;
};

template <class Base>
using SingleTickerProviderStateMixin = TickerProviderStateMixinOf<Base, true>;
template <class Base>
using TickerProviderStateMixin = TickerProviderStateMixinOf<Base, false>;

}  // namespace ui
