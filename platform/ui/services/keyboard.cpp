#include "platform/ui/services/keyboard.h"

#include <algorithm>

namespace ui {

namespace {
thread_local HardwareKeyboard* currentKeyboard = nullptr;
}

HardwareKeyboard::HardwareKeyboard() : _previous(currentKeyboard) { currentKeyboard = this; }

HardwareKeyboard::~HardwareKeyboard() {
  if (currentKeyboard == this) currentKeyboard = _previous;
}

HardwareKeyboard* HardwareKeyboard::instance() { return currentKeyboard; }

int HardwareKeyboard::addHandler(Handler handler) {
  int token = _nextToken++;
  _handlers.emplace_back(token, std::move(handler));
  return token;
}

void HardwareKeyboard::removeHandler(int token) {
  std::erase_if(_handlers, [token](const auto& h) { return h.first == token; });
}

bool HardwareKeyboard::handleKeyEvent(const KeyEvent& event) {
  if (event.type == KeyEventType::up) {
    _pressed.erase(event.logicalKey);
  } else {
    _pressed.insert(event.logicalKey);
  }
  // A copy: a handler may add or remove handlers while it runs.
  auto handlers = _handlers;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
    if (it->second && it->second(event)) return true;
  return false;
}

bool isSystemBackKey(const KeyEvent& event) {
  if (event.type != KeyEventType::down) return false;
  if (event.logicalKey == "Escape") return true;
  return event.logicalKey == "ArrowLeft" && event.modifiers.alt && !event.modifiers.control && !event.modifiers.meta;
}

}  // namespace ui
