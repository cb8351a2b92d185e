// Handing objects down the tree: providers of plain values and of change notifiers, looked up with
// context.watch<T>() (rebuilds on change), context.read<T>() (never rebuilds) and context.select<T>(f)
// (rebuilds when f's result changes); and ValueListenableBuilder, which rebuilds from one listenable value.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "platform/foundation/change_notifier.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

class ProviderNotFoundException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What a provider puts in the tree: the object and a revision that changes whenever the object notifies.
template <class T>
class InheritedProvider : public InheritedWidget {
 public:
  InheritedProvider(std::shared_ptr<T> value, uint64_t revision, WidgetRef child)
      : InheritedWidget({}, std::move(child)), value(std::move(value)), revision(revision) {}
  std::shared_ptr<T> value;
  uint64_t revision;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    const auto& o = static_cast<const InheritedProvider&>(old);
    return o.value != value || o.revision != revision;
  }
};

// Provides an object to its subtree: made by `create` on first build (and owned: a change notifier is disposed
// with the provider) or given as `value` (not owned). When T is a Listenable, dependents rebuild as it notifies.
template <class T>
class Provider : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::shared_ptr<T> value;
    std::function<std::shared_ptr<T>(BuildContext&)> create;
    std::function<void(T&)> dispose;
    WidgetRef child;
  };
  explicit Provider(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  class ProviderState : public StateOf<Provider> {
   public:
    void initState() override {
      const Args& a = this->widget().args;
      _owned = !a.value;
      _value = a.value ? a.value : a.create(this->context());
      listen();
    }
    void didUpdateWidget(const Widget&) override {
      const Args& a = this->widget().args;
      if (a.value && a.value != _value) {
        unlisten();
        _value = a.value;
        _owned = false;
        listen();
      }
    }
    void dispose() override {
      unlisten();
      if (!_owned || !_value) return;
      if (this->widget().args.dispose) this->widget().args.dispose(*_value);
      else if constexpr (std::is_base_of_v<ChangeNotifier, T>) _value->dispose();
    }
    WidgetRef build(BuildContext&) override { return InheritedProvider<T>(_value, _revision, this->widget().args.child); }

   private:
    void listen() {
      if constexpr (std::is_base_of_v<Listenable, T>) {
        _listener = static_cast<Listenable&>(*_value).addListener(this->guard([this] { this->setState([this] { ++_revision; }); }));
      }
    }
    void unlisten() {
      if constexpr (std::is_base_of_v<Listenable, T>) {
        if (_listener && _value) static_cast<Listenable&>(*_value).removeListener(_listener);
        _listener = 0;
      }
    }
    std::shared_ptr<T> _value;
    bool _owned = false;
    uint64_t _revision = 0;
    ListenerId _listener = 0;
  };
  std::shared_ptr<State> createState() const override { return std::make_shared<ProviderState>(); }
};

template <class T>
T& BuildContext::watch() {
  auto* p = dependOnInheritedWidgetOfExactType<InheritedProvider<T>>();
  if (!p) throw ProviderNotFoundException(std::string("No Provider<") + typeid(T).name() + "> above this widget");
  return *p->value;
}

template <class T>
T& BuildContext::read() {
  auto* p = getInheritedWidgetOfExactType<InheritedProvider<T>>();
  if (!p) throw ProviderNotFoundException(std::string("No Provider<") + typeid(T).name() + "> above this widget");
  return *p->value;
}

template <class T, class F>
auto BuildContext::select(F selector) -> std::invoke_result_t<F, T&> {
  InheritedElement* e = getElementForInheritedWidgetOfExactType(typeid(InheritedProvider<T>));
  if (!e) throw ProviderNotFoundException(std::string("No Provider<") + typeid(T).name() + "> above this widget");
  auto current = [e] { return static_cast<const InheritedProvider<T>&>(e->widget()).value; };
  auto selected = selector(*current());
  dependOnInheritedElementWithSelector(*e, [e, selector, selected, current]() mutable {
    (void)e;
    return !(selector(*current()) == selected);
  });
  return selected;
}

template <class T>
using ValueWidgetBuilder = std::function<WidgetRef(BuildContext&, const T&, const WidgetRef& child)>;

template <class T>
class ValueListenableBuilder : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::shared_ptr<ValueListenable<T>> valueListenable;
    ValueWidgetBuilder<T> builder;
    // Passed through to the builder unchanged (a part that does not depend on the value).
    WidgetRef child;
  };
  explicit ValueListenableBuilder(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  class BuilderState : public StateOf<ValueListenableBuilder> {
   public:
    void initState() override { subscribe(); }
    void didUpdateWidget(const Widget& old) override {
      if (static_cast<const ValueListenableBuilder&>(old).args.valueListenable != this->widget().args.valueListenable) {
        unsubscribe(static_cast<const ValueListenableBuilder&>(old).args.valueListenable);
        subscribe();
      }
    }
    void dispose() override { unsubscribe(this->widget().args.valueListenable); }
    WidgetRef build(BuildContext& context) override {
      const Args& a = this->widget().args;
      return a.builder(context, a.valueListenable->value(), a.child);
    }

   private:
    void subscribe() {
      _listener = this->widget().args.valueListenable->addListener(this->guard([this] { this->setState(); }));
    }
    void unsubscribe(const std::shared_ptr<ValueListenable<T>>& l) {
      if (l && _listener) l->removeListener(_listener);
      _listener = 0;
    }
    ListenerId _listener = 0;
  };
  std::shared_ptr<State> createState() const override { return std::make_shared<BuilderState>(); }
};

}  // namespace ui
