// SDL's events as the toolkit's: the mouse as a finger while its left button is held (so it drags lists and
// sheets as on the phone) and as a hovering mouse otherwise; the wheel and trackpad as the pointer scroll signal;
// keys as key events; input-method text in UTF-16 units. Plain functions over SDL's event records, so tests
// call them without a display.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/duration.h"
#include "platform/ui/gestures/events.h"
#include "platform/ui/services/keyboard.h"
#include "platform/ui/services/text_input.h"

namespace desktop {

// One wheel notch, in logical points.
inline constexpr double kWheelNotchPoints = 50;

// The mouse as pointers: each press is a new touch pointer; hovering is one mouse pointer.
class PointerTranslator {
 public:
  // `windowUnitsPerPoint`: SDL's window coordinates per logical point (the window's scale). `logicalSize`: the
  // window in points; a press that leaves it is cancelled.
  void setGeometry(double windowUnitsPerPoint, ui::Size logicalSize);

  // The toolkit's events for one SDL mouse or window event (none for other events). `modifiers` are the SDL
  // modifier keys held (Shift turns a vertical wheel horizontal).
  std::vector<ui::PointerEvent> translate(const SDL_Event& event, rt::Duration timeStamp, SDL_Keymod modifiers = KMOD_NONE);

  bool pressed() const { return _pressed; }
  // The last pointer position, in points.
  ui::Offset position() const { return _position; }

 private:
  ui::Offset toPoints(int x, int y) const;
  ui::PointerEvent make(ui::PointerEventType type, ui::Offset position, rt::Duration timeStamp) const;

  double _unitsPerPoint = 1;
  ui::Size _logicalSize{375, 812};
  bool _pressed = false;
  // A press cancelled while the button is still held: its moves and release are not the app's.
  bool _cancelledHeld = false;
  int _touchPointer = 0;  // the current press's pointer; the next press takes the next number
  ui::Offset _position;
};

// The hovering mouse's pointer id; presses count up from 1.
inline constexpr int kMousePointer = 0;

// The scroll signal of one wheel event at `position` (points), or none when it moves nothing. Whole notches
// move kWheelNotchPoints each; fractional (trackpad) deltas move point for point.
std::optional<ui::PointerEvent> scrollEventFrom(const SDL_MouseWheelEvent& wheel, ui::Offset position,
                                                rt::Duration timeStamp, SDL_Keymod modifiers);

// The key's name as the web's key values name it ("a", "Enter", "ArrowLeft", "F1"); "Unidentified" when unknown.
std::string logicalKeyName(SDL_Keycode key);
ui::KeyModifiers keyModifiersFrom(Uint16 mod);
// Key down, repeat or up, with its logical and physical (USB HID usage) key.
ui::KeyEvent keyEventFrom(const SDL_KeyboardEvent& key);

// A composition from the input method's UTF-8 text and its caret and selection, counted in code points.
ui::TextComposition compositionFrom(const std::string& utf8, int caretCodePoints, int selectionCodePoints);

}  // namespace desktop
