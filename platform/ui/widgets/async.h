// Widgets that rebuild from asynchronous work: FutureBuilder (one rt::Future) and StreamBuilder (an rt::Stream),
// each handing its builder an AsyncSnapshot of the latest value or error and how far the work has come.
// Replacing the future or stream starts over from `waiting` (keeping the last data); a result that arrives
// after the builder was disposed or switched to other work is dropped.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "platform/runtime/future.h"
#include "platform/runtime/stream.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

// none: no work given; waiting: work given, nothing arrived yet; active: a stream has delivered and is not done;
// done: the future completed or the stream closed.
enum class ConnectionState { none, waiting, active, done };

template <class T>
class AsyncSnapshot {
 public:
  AsyncSnapshot() = default;
  static AsyncSnapshot nothing() { return AsyncSnapshot(); }
  static AsyncSnapshot waiting() { return AsyncSnapshot(ConnectionState::waiting, std::nullopt, nullptr); }
  static AsyncSnapshot withData(ConnectionState state, T data) { return AsyncSnapshot(state, std::move(data), nullptr); }
  static AsyncSnapshot withError(ConnectionState state, std::exception_ptr error) { return AsyncSnapshot(state, std::nullopt, error); }

  ConnectionState connectionState() const { return _state; }
  bool hasData() const { return _data.has_value(); }
  bool hasError() const { return static_cast<bool>(_error); }
  // Throws std::logic_error when there is no data (check hasData first).
  const T& data() const {
    if (!_data) throw std::logic_error("AsyncSnapshot has no data");
    return *_data;
  }
  const std::optional<T>& maybeData() const { return _data; }
  std::exception_ptr error() const { return _error; }
  AsyncSnapshot inState(ConnectionState state) const { return AsyncSnapshot(state, _data, _error); }

 private:
  AsyncSnapshot(ConnectionState state, std::optional<T> data, std::exception_ptr error)
      : _state(state), _data(std::move(data)), _error(std::move(error)) {}
  ConnectionState _state = ConnectionState::none;
  std::optional<T> _data;
  std::exception_ptr _error;
};

template <class T>
using AsyncWidgetBuilder = std::function<WidgetRef(BuildContext&, const AsyncSnapshot<T>&)>;

template <class T>
class FutureBuilder : public StatefulWidget {
 public:
  struct Args {
    Key key;
    // Null: the snapshot stays at `none` (with the initial data, if any).
    std::optional<rt::Future<T>> future;
    std::optional<T> initialData;
    AsyncWidgetBuilder<T> builder;
  };
  explicit FutureBuilder(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  class BuilderState : public StateOf<FutureBuilder> {
   public:
    void initState() override {
      const auto& init = this->widget().args.initialData;
      _snapshot = init ? AsyncSnapshot<T>::withData(ConnectionState::none, *init) : AsyncSnapshot<T>::nothing();
      subscribe();
    }
    void didUpdateWidget(const Widget& old) override {
      const auto& was = static_cast<const FutureBuilder&>(old).args.future;
      const auto& now = this->widget().args.future;
      bool same = was.has_value() == now.has_value() && (!was || was->state() == now->state());
      if (same) return;
      ++_generation;
      _snapshot = _snapshot.inState(ConnectionState::none);
      subscribe();
    }
    void dispose() override { ++_generation; }
    WidgetRef build(BuildContext& context) override { return this->widget().args.builder(context, _snapshot); }

   private:
    void subscribe() {
      const auto& f = this->widget().args.future;
      if (!f || !f->isValid()) return;
      _snapshot = _snapshot.inState(ConnectionState::waiting);
      uint64_t generation = _generation;
      auto settle = this->guard([this, generation](AsyncSnapshot<T> done) {
        if (generation != _generation) return;
        this->setState([&] { _snapshot = std::move(done); });
      });
      // The callbacks hold nothing of the future itself: a future that never completes must not keep itself
      // (and this state's callbacks) alive through its own listener. Listening observes an error, so a
      // failing future shown here is not an unhandled error; the chain's own outcome is marked handled too.
      f->then([settle](const T& value) mutable { settle(AsyncSnapshot<T>::withData(ConnectionState::done, value)); })
          .catchError([settle](std::exception_ptr error) mutable {
            settle(AsyncSnapshot<T>::withError(ConnectionState::done, error));
          })
          .ignore();
    }
    AsyncSnapshot<T> _snapshot;
    uint64_t _generation = 0;
  };
  std::shared_ptr<State> createState() const override { return std::make_shared<BuilderState>(); }
};

template <class T>
class StreamBuilder : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::optional<rt::Stream<T>> stream;
    std::optional<T> initialData;
    AsyncWidgetBuilder<T> builder;
  };
  explicit StreamBuilder(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  class BuilderState : public StateOf<StreamBuilder> {
   public:
    void initState() override {
      const auto& init = this->widget().args.initialData;
      _snapshot = init ? AsyncSnapshot<T>::withData(ConnectionState::none, *init) : AsyncSnapshot<T>::nothing();
      subscribe();
    }
    void didUpdateWidget(const Widget& old) override {
      const auto& was = static_cast<const StreamBuilder&>(old).args.stream;
      const auto& now = this->widget().args.stream;
      bool same = was.has_value() == now.has_value() && (!was || was->source() == now->source());
      if (same) return;
      unsubscribe();
      _snapshot = _snapshot.inState(ConnectionState::none);
      subscribe();
    }
    void dispose() override { unsubscribe(); }
    WidgetRef build(BuildContext& context) override { return this->widget().args.builder(context, _snapshot); }

   private:
    void subscribe() {
      const auto& s = this->widget().args.stream;
      if (!s || !s->source()) return;
      _snapshot = _snapshot.inState(ConnectionState::waiting);
      _subscription = s->listen(
          this->guard([this](const T& v) {
            this->setState([&] { _snapshot = AsyncSnapshot<T>::withData(ConnectionState::active, v); });
          }),
          {.onError = this->guard([this](std::exception_ptr e) {
             this->setState([&] { _snapshot = AsyncSnapshot<T>::withError(ConnectionState::active, e); });
           }),
           .onDone = this->guard([this] { this->setState([&] { _snapshot = _snapshot.inState(ConnectionState::done); }); })});
    }
    void unsubscribe() {
      if (_subscription) _subscription.cancel();
      _subscription = {};
    }
    AsyncSnapshot<T> _snapshot;
    rt::StreamSubscription<T> _subscription;
  };
  std::shared_ptr<State> createState() const override { return std::make_shared<BuilderState>(); }
};

}  // namespace ui
