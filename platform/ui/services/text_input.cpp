#include "platform/ui/services/text_input.h"

#include <mutex>

namespace ui {

namespace {
std::mutex serviceMutex;
std::shared_ptr<TextInputService>& serviceSlot() {
  static std::shared_ptr<TextInputService> service = std::make_shared<NullTextInputService>();
  return service;
}
}  // namespace

TextInputService& textInputService() {
  std::lock_guard lock(serviceMutex);
  return *serviceSlot();
}

std::shared_ptr<TextInputService> setTextInputService(std::shared_ptr<TextInputService> service) {
  std::lock_guard lock(serviceMutex);
  auto previous = serviceSlot();
  serviceSlot() = service ? std::move(service) : std::make_shared<NullTextInputService>();
  return previous;
}

}  // namespace ui
