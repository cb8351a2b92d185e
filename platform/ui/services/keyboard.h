// Hardware key events as the toolkit delivers them, and the handlers they go to: the focus system and shortcuts
// register a handler; the last one added is asked first, and the first that returns true ends the dispatch.
// One keyboard per thread's widgets binding (tests stay isolated); an event nobody handles is the binding's to
// turn into system back (Escape, Alt+Left).
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ui {

enum class KeyEventType { down, up, repeat };

struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool meta = false;
  bool operator==(const KeyModifiers&) const = default;
};

struct KeyEvent {
  KeyEventType type = KeyEventType::down;
  // The key's meaning in the current layout, named as the web's key values name it: "a", "Enter", "Escape",
  // "Tab", "Backspace", "ArrowLeft", "F1", "Shift"...
  std::string logicalKey;
  // The key's place on the keyboard, whatever the layout: its USB HID usage code (0 when unknown).
  uint32_t physicalKey = 0;
  KeyModifiers modifiers;
  // The text the key types, when it types one (committed text comes through the text-input service, not here).
  std::string character;
};

class HardwareKeyboard {
 public:
  using Handler = std::function<bool(const KeyEvent&)>;

  HardwareKeyboard();
  ~HardwareKeyboard();
  HardwareKeyboard(const HardwareKeyboard&) = delete;
  HardwareKeyboard& operator=(const HardwareKeyboard&) = delete;

  // The keyboard of this thread (the one constructed last on it), or null.
  static HardwareKeyboard* instance();

  // Returns a token for removeHandler.
  int addHandler(Handler handler);
  void removeHandler(int token);

  // Updates the keys held, then asks the handlers, last added first. True when one handled it.
  bool handleKeyEvent(const KeyEvent& event);
  // Logical keys held down now.
  const std::set<std::string>& logicalKeysPressed() const { return _pressed; }

 private:
  HardwareKeyboard* _previous = nullptr;
  std::vector<std::pair<int, Handler>> _handlers;
  int _nextToken = 1;
  std::set<std::string> _pressed;
};

// Escape, or Alt+Left: the desktop's system back.
bool isSystemBackKey(const KeyEvent& event);

}  // namespace ui
