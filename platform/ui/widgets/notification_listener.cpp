#include "platform/ui/widgets/notification_listener.h"

namespace ui {

void Notification::dispatch(BuildContext& context) const {
  context.visitAncestorElements([this](Element& e) {
    passing(e);
    if (auto* listener = dynamic_cast<const NotificationListenerBase*>(&e.widget())) return !listener->handle(*this);
    return true;
  });
}

std::string Notification::describe() const { return "Notification"; }

}  // namespace ui
