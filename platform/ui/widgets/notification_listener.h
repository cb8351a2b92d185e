// Notifications that bubble up the element tree from where they are dispatched (a scroll, a size change) to
// the listeners above, each of which may stop them from going further.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/widgets/framework.h"

namespace ui {

class Notification {
 public:
  virtual ~Notification() = default;
  // Sends this notification to the listeners above `context`, nearest first, until one returns true.
  void dispatch(BuildContext& context) const;
  virtual std::string describe() const;

 protected:
  // Called for each ancestor on the way up, before its listener (a scroll notification counts scrollables).
  virtual void passing(const Element& ancestor) const { (void)ancestor; }
};

class NotificationListenerBase : public StatelessWidget {
 public:
  NotificationListenerBase(Key key, WidgetRef child) : StatelessWidget(std::move(key)), child(std::move(child)) {}
  WidgetRef child;
  WidgetRef build(BuildContext&) const override { return child; }
  // Whether this listener handled the notification and it must go no further.
  virtual bool handle(const Notification& notification) const = 0;
};

// Hears the notifications of type T (and its subclasses) that bubble up from below. Returning true from
// onNotification stops the notification here.
template <class T = Notification>
class NotificationListener final : public NotificationListenerBase {
 public:
  struct Args {
    Key key;
    std::function<bool(const T&)> onNotification;
    WidgetRef child;
  };
  explicit NotificationListener(Args a)
      : NotificationListenerBase(std::move(a.key), std::move(a.child)), onNotification(std::move(a.onNotification)) {}
  std::function<bool(const T&)> onNotification;
  bool handle(const Notification& notification) const override {
    auto* typed = dynamic_cast<const T*>(&notification);
    return typed && onNotification && onNotification(*typed);
  }
};

}  // namespace ui
