// Streams with the app's semantics: a single-subscription controller buffers until listened to; a broadcast
// controller delivers each event to the subscribers it had when the event was added (less any that cancelled
// before delivery began), in a later microtask, in the order added. `sync` controllers deliver at once.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/runtime/future.h"

namespace rt {

template <class T>
class Stream;

namespace detail {

struct DoneEvent {};
template <class T>
using StreamEvent = std::variant<T, std::exception_ptr, DoneEvent>;

template <class T>
struct Subscriber {
  std::function<void(const T&)> onData;
  std::function<void(std::exception_ptr)> onError;
  std::function<void()> onDone;
  std::function<void()> cancelUpstream;  // set by the source this listens to
  std::shared_ptr<Zone> zone = Zone::current();
  bool cancelOnError = false;
  bool cancelled = false;
  bool done = false;
  int pauseCount = 0;
  int delivering = 0;
  std::deque<StreamEvent<T>> held;  // events that arrived while paused

  // `evenIfCancelled`: the subscriber was live when this event's delivery began (broadcast).
  void deliver(const StreamEvent<T>& e, bool evenIfCancelled = false) {
    if ((cancelled && !evenIfCancelled) || done) return;
    if (pauseCount > 0) {
      held.push_back(e);
      return;
    }
    ZoneScope scope(zone);
    // A handler may cancel its own subscription: its callbacks are dropped only after it returns.
    ++delivering;
    try {
      if (auto v = std::get_if<0>(&e)) {
        if (onData) onData(*v);
      } else if (auto err = std::get_if<1>(&e)) {
        auto handler = onError;
        if (cancelOnError) cancel();
        if (handler) {
          handler(*err);
        } else {
          zone->handleUncaughtError(*err);
        }
      } else {
        done = true;
        if (onDone) onDone();
      }
    } catch (...) {
      zone->handleUncaughtError(std::current_exception());
    }
    endBatch();
  }

  void endBatch() {
    if (--delivering == 0 && (cancelled || done)) release();
  }

  void cancel() {
    if (cancelled) return;
    cancelled = true;
    held.clear();
    auto up = std::move(cancelUpstream);
    if (delivering == 0) release();
    if (up) up();
  }

  void resume(const std::shared_ptr<Subscriber>& self) {
    if (pauseCount == 0 || --pauseCount > 0 || held.empty()) return;
    currentLoop().scheduleTask(Task{[self] {
                                      while (!self->held.empty() && self->pauseCount == 0) {
                                        auto e = std::move(self->held.front());
                                        self->held.pop_front();
                                        self->deliver(e);
                                      }
                                    },
                                    zone});
  }

  // Drops the callbacks so the chain of subscribers can be freed.
  void release() {
    if (done) cancelUpstream = nullptr;
    onData = nullptr;
    onError = nullptr;
    onDone = nullptr;
  }
};

template <class T>
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  virtual void attach(const std::shared_ptr<Subscriber<T>>& sub) = 0;
  virtual bool isBroadcast() const = 0;
};

}  // namespace detail

template <class T>
class StreamSubscription {
 public:
  StreamSubscription() = default;
  explicit StreamSubscription(std::shared_ptr<detail::Subscriber<T>> s) : _s(std::move(s)) {}

  Future<void> cancel() {
    if (_s) _s->cancel();
    return Future<void>::value();
  }
  void pause() {
    if (_s) ++_s->pauseCount;
  }
  void resume() {
    if (_s) _s->resume(_s);
  }
  bool isPaused() const { return _s && _s->pauseCount > 0; }
  void onData(std::function<void(const T&)> f) { _s->onData = std::move(f); }
  void onError(std::function<void(std::exception_ptr)> f) { _s->onError = std::move(f); }
  void onDone(std::function<void()> f) { _s->onDone = std::move(f); }
  explicit operator bool() const { return static_cast<bool>(_s); }
  const std::shared_ptr<detail::Subscriber<T>>& subscriber() const { return _s; }

 private:
  std::shared_ptr<detail::Subscriber<T>> _s;
};

struct ListenOptions {
  std::function<void(std::exception_ptr)> onError;
  std::function<void()> onDone;
  bool cancelOnError = false;
};

struct StreamControllerOptions {
  bool broadcast = false;
  bool sync = false;
  std::function<void()> onListen;
  std::function<void()> onCancel;
};

template <class T>
class StreamController {
 public:
  explicit StreamController(StreamControllerOptions options = {}) : _s(std::make_shared<State>()) {
    _s->options = std::move(options);
  }
  static StreamController broadcast(StreamControllerOptions options = {}) {
    options.broadcast = true;
    return StreamController(std::move(options));
  }

  Stream<T> stream() const { return Stream<T>(_s); }
  void add(T value) { _s->send(detail::StreamEvent<T>(std::in_place_index<0>, std::move(value)), false); }
  void addError(std::exception_ptr e) { _s->send(detail::StreamEvent<T>(std::in_place_index<1>, std::move(e)), false); }
  // Sends done after the events already added. The future completes when done has been delivered.
  Future<void> close() {
    if (!_s->closed) _s->send(detail::StreamEvent<T>(std::in_place_index<2>), true);
    return _s->doneCompleter.future();
  }
  Future<void> done() const { return _s->doneCompleter.future(); }
  bool isClosed() const { return _s->closed; }
  bool hasListener() const { return _s->hasListener(); }
  bool isBroadcast() const { return _s->options.broadcast; }

 private:
  using Sub = detail::Subscriber<T>;

  struct State final : detail::StreamSource<T>, std::enable_shared_from_this<State> {
    StreamControllerOptions options;
    bool closed = false;
    bool everListened = false;
    std::shared_ptr<Sub> single;
    std::deque<detail::StreamEvent<T>> pending;  // single-subscription events before the listener came
    std::vector<std::shared_ptr<Sub>> subs;      // broadcast subscribers
    Completer<void> doneCompleter;

    bool isBroadcast() const override { return options.broadcast; }

    bool hasListener() const {
      if (options.broadcast) {
        for (auto& s : subs)
          if (!s->cancelled) return true;
        return false;
      }
      return single && !single->cancelled && !single->done;
    }

    void finishDone() {
      if (!doneCompleter.isCompleted()) doneCompleter.complete();
    }

    void send(detail::StreamEvent<T> event, bool isDone) {
      if (closed) throw StateError("Cannot add event after closing");
      if (isDone) closed = true;
      auto self = this->shared_from_this();
      if (options.broadcast) {
        std::vector<std::shared_ptr<Sub>> snapshot;
        for (auto& s : subs)
          if (!s->cancelled) snapshot.push_back(s);
        if (isDone) subs.clear();
        auto deliver = [self, snapshot = std::move(snapshot), event = std::move(event), isDone] {
          std::vector<std::shared_ptr<Sub>> live;
          for (auto& s : snapshot)
            if (!s->cancelled) live.push_back(s);
          // Every subscriber live when delivery begins gets the event, even if an earlier one cancels it.
          for (auto& s : live) ++s->delivering;
          for (auto& s : live) {
            s->deliver(event, true);
            s->endBatch();
          }
          if (isDone) self->finishDone();
        };
        dispatch(std::move(deliver));
        return;
      }
      if (!single) {
        pending.push_back(std::move(event));
        return;
      }
      dispatch([self, event = std::move(event), isDone] {
        if (self->single) self->single->deliver(event);
        if (isDone) self->finishDone();
      });
    }

    template <class F>
    void dispatch(F&& f) {
      if (options.sync) {
        f();
      } else {
        currentLoop().scheduleTask(Task{std::forward<F>(f), Zone::root()});
      }
    }

    void attach(const std::shared_ptr<Sub>& sub) override {
      auto self = this->shared_from_this();
      std::weak_ptr<Sub> weakSub = sub;
      if (options.broadcast) {
        if (closed) {
          currentLoop().scheduleTask(Task{[sub] { sub->deliver(detail::StreamEvent<T>(std::in_place_index<2>)); }, Zone::root()});
          return;
        }
        bool first = !hasListener();
        subs.push_back(sub);
        std::weak_ptr<State> weakSelf = self;
        sub->cancelUpstream = [weakSelf, weakSub] {
          auto self = weakSelf.lock();
          if (!self) return;
          auto& v = self->subs;
          auto locked = weakSub.lock();
          std::erase_if(v, [&](const std::shared_ptr<Sub>& s) { return s == locked || s->cancelled; });
          if (!self->hasListener() && self->options.onCancel) self->options.onCancel();
        };
        if (first && options.onListen) options.onListen();
        return;
      }
      if (everListened) throw StateError("Stream has already been listened to.");
      everListened = true;
      single = sub;
      std::weak_ptr<State> weakSelf = self;
      sub->cancelUpstream = [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->pending.clear();
        if (self->options.onCancel) self->options.onCancel();
        if (self->closed) self->finishDone();
      };
      if (options.onListen) options.onListen();
      if (!pending.empty()) {
        auto events = std::move(pending);
        pending.clear();
        dispatch([self, events = std::move(events)] {
          for (auto& e : events) {
            if (self->single) self->single->deliver(e);
            if (e.index() == 2) self->finishDone();
          }
        });
      }
    }
  };

  std::shared_ptr<State> _s;
};

template <class T>
class Stream {
 public:
  Stream() = default;
  explicit Stream(std::shared_ptr<detail::StreamSource<T>> source) : _source(std::move(source)) {}

  static Stream fromIterable(std::vector<T> values) {
    StreamController<T> c;
    for (auto& v : values) c.add(std::move(v));
    c.close();
    return c.stream();
  }
  static Stream value(T v) { return fromIterable({std::move(v)}); }
  static Stream empty() { return fromIterable({}); }

  bool isBroadcast() const { return _source->isBroadcast(); }

  StreamSubscription<T> listen(std::function<void(const T&)> onData, ListenOptions options = {}) const {
    auto sub = std::make_shared<detail::Subscriber<T>>();
    sub->onData = std::move(onData);
    sub->onError = std::move(options.onError);
    sub->onDone = std::move(options.onDone);
    sub->cancelOnError = options.cancelOnError;
    _source->attach(sub);
    return StreamSubscription<T>(sub);
  }

  template <class F>
  auto map(F f) const {
    using U = std::invoke_result_t<F&, const T&>;
    return transform<U>([f = std::move(f)](const T& v, const std::function<void(const U&)>& emit) mutable { emit(f(v)); });
  }
  template <class P>
  Stream where(P pred) const {
    return transform<T>([pred = std::move(pred)](const T& v, const std::function<void(const T&)>& emit) mutable {
      if (pred(v)) emit(v);
    });
  }
  // Skips data events equal to the previous one, per subscriber.
  Stream distinct() const {
    return transformPerListener<T>([] {
      return [last = std::optional<T>()](const T& v, const std::function<void(const T&)>& emit) mutable {
        if (last && *last == v) return;
        last = v;
        emit(v);
      };
    });
  }
  // A broadcast stream over this one; listens to this stream once, on the first listener.
  Stream asBroadcastStream() const {
    if (isBroadcast()) return *this;
    struct Wrapper final : detail::StreamSource<T> {
      Stream upstream;
      StreamController<T> controller = StreamController<T>::broadcast();
      bool listened = false;
      bool isBroadcast() const override { return true; }
      void attach(const std::shared_ptr<detail::Subscriber<T>>& sub) override {
        controller.stream().source()->attach(sub);
        if (listened) return;
        listened = true;
        auto c = controller;
        upstream.listen([c](const T& v) mutable { c.add(v); },
                        {.onError = [c](std::exception_ptr e) mutable { c.addError(e); },
                         .onDone = [c]() mutable { c.close(); }});
      }
    };
    auto w = std::make_shared<Wrapper>();
    w->upstream = *this;
    return Stream(w);
  }

  // The first data event; fails with StateError("No element") on an empty stream.
  Future<T> first() const {
    Completer<T> c;
    // Weak: the subscriber owns this callback, and the callback must not own the subscriber.
    auto holder = std::make_shared<std::weak_ptr<detail::Subscriber<T>>>();
    *holder = listen(
                  [c, holder](const T& v) {
                    if (c.isCompleted()) return;
                    if (auto sub = holder->lock()) sub->cancel();
                    c.complete(v);
                  },
        {.onError = [c](std::exception_ptr e) { if (!c.isCompleted()) c.completeError(e); },
         .onDone = [c] { if (!c.isCompleted()) c.completeError(StateError("No element")); }})
                  .subscriber();
    return c.future();
  }
  Future<std::vector<T>> toList() const {
    Completer<std::vector<T>> c;
    auto values = std::make_shared<std::vector<T>>();
    listen([values](const T& v) { values->push_back(v); },
           {.onError = [c](std::exception_ptr e) { if (!c.isCompleted()) c.completeError(e); },
            .onDone = [c, values] { c.complete(std::move(*values)); },
            .cancelOnError = true});
    return c.future();
  }

  const std::shared_ptr<detail::StreamSource<T>>& source() const { return _source; }

 private:
  // A stream whose subscribers see this stream's events passed through `step(value, emit)`.
  template <class U, class Step>
  Stream<U> transform(Step step) const {
    auto shared = std::make_shared<Step>(std::move(step));
    return transformPerListener<U>([shared] {
      return [shared](const T& v, const std::function<void(const U&)>& emit) { (*shared)(v, emit); };
    });
  }

  template <class U, class MakeStep>
  Stream<U> transformPerListener(MakeStep makeStep) const {
    struct Source final : detail::StreamSource<U> {
      Stream<T> upstream;
      MakeStep makeStep;
      Source(Stream<T> u, MakeStep m) : upstream(std::move(u)), makeStep(std::move(m)) {}
      bool isBroadcast() const override { return upstream.isBroadcast(); }
      void attach(const std::shared_ptr<detail::Subscriber<U>>& down) override {
        auto up = std::make_shared<detail::Subscriber<T>>();
        up->zone = down->zone;
        auto step = makeStep();
        std::function<void(const U&)> emit = [down](const U& u) {
          down->deliver(detail::StreamEvent<U>(std::in_place_index<0>, u));
        };
        up->onData = [down, step, emit](const T& v) mutable {
          try {
            step(v, emit);
          } catch (...) {
            down->deliver(detail::StreamEvent<U>(std::in_place_index<1>, std::current_exception()));
          }
        };
        up->onError = [down](std::exception_ptr e) { down->deliver(detail::StreamEvent<U>(std::in_place_index<1>, e)); };
        up->onDone = [down] { down->deliver(detail::StreamEvent<U>(std::in_place_index<2>)); };
        std::weak_ptr<detail::Subscriber<T>> weakUp = up;
        down->cancelUpstream = [weakUp] {
          if (auto u = weakUp.lock()) u->cancel();
        };
        upstream.source()->attach(up);
      }
    };
    return Stream<U>(std::make_shared<Source>(*this, std::move(makeStep)));
  }

  std::shared_ptr<detail::StreamSource<T>> _source;
};

}  // namespace rt
