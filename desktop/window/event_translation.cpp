#include "desktop/window/event_translation.h"

#include <cmath>
#include <map>

#include "platform/foundation/utf16.h"

namespace desktop {

void PointerTranslator::setGeometry(double windowUnitsPerPoint, ui::Size logicalSize) {
  _unitsPerPoint = windowUnitsPerPoint > 0 ? windowUnitsPerPoint : 1;
  _logicalSize = logicalSize;
}

ui::Offset PointerTranslator::toPoints(int x, int y) const { return ui::Offset(x / _unitsPerPoint, y / _unitsPerPoint); }

ui::PointerEvent PointerTranslator::make(ui::PointerEventType type, ui::Offset position, rt::Duration timeStamp) const {
  ui::PointerEvent e;
  e.type = type;
  e.timeStamp = timeStamp;
  e.position = position;
  e.delta = position - _position;
  if (type == ui::PointerEventType::hover) {
    e.pointer = kMousePointer;
    e.kind = ui::PointerDeviceKind::mouse;
    e.buttons = 0;
  } else {
    e.pointer = _touchPointer;
    e.kind = ui::PointerDeviceKind::touch;
    e.buttons = type == ui::PointerEventType::up || type == ui::PointerEventType::cancel ? 0 : ui::kPrimaryButton;
  }
  return e;
}

std::vector<ui::PointerEvent> PointerTranslator::translate(const SDL_Event& event, rt::Duration timeStamp,
                                                           SDL_Keymod modifiers) {
  using T = ui::PointerEventType;
  std::vector<ui::PointerEvent> out;
  auto inside = [&](ui::Offset p) { return p.dx >= 0 && p.dy >= 0 && p.dx < _logicalSize.width && p.dy < _logicalSize.height; };
  auto cancel = [&] {
    out.push_back(make(T::cancel, _position, timeStamp));
    _pressed = false;
    _cancelledHeld = true;
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
      ui::Offset p = toPoints(event.button.x, event.button.y);
      if (_pressed) cancel();  // a press we never saw end
      _cancelledHeld = false;
      ++_touchPointer;
      _position = p;
      _pressed = true;
      out.push_back(make(T::down, p, timeStamp));
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
      _cancelledHeld = false;
      if (!_pressed) break;
      ui::Offset p = toPoints(event.button.x, event.button.y);
      if (!inside(p)) {
        cancel();
        _position = p;
        break;
      }
      out.push_back(make(T::up, p, timeStamp));
      _position = p;
      _pressed = false;
      break;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      ui::Offset p = toPoints(event.motion.x, event.motion.y);
      if (_cancelledHeld && (event.motion.state & SDL_BUTTON_LMASK)) {
        _position = p;
        break;
      }
      _cancelledHeld = false;
      if (_pressed) {
        // The window keeps the mouse while it is held: a drag past the edge has left the window.
        if (!inside(p)) {
          cancel();
          _position = p;
          break;
        }
        out.push_back(make(T::move, p, timeStamp));
      } else {
        out.push_back(make(T::hover, p, timeStamp));
      }
      _position = p;
      break;
    }
    case SDL_MOUSEWHEEL:
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      if (auto e = scrollEventFrom(event.wheel, _position, timeStamp, modifiers)) out.push_back(*e);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (_pressed) cancel();
      }
      break;
    default:
      break;
  }
  return out;
}

std::optional<ui::PointerEvent> scrollEventFrom(const SDL_MouseWheelEvent& wheel, ui::Offset position,
                                                rt::Duration timeStamp, SDL_Keymod modifiers) {
  double flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  double x = flip * wheel.preciseX;
  double y = flip * wheel.preciseY;
  bool fractional = x != std::trunc(x) || y != std::trunc(y);
  double perUnit = fractional ? 1.0 : kWheelNotchPoints;
  // SDL's y is positive away from the user, which scrolls up: the signal's dy is positive further down.
  ui::Offset delta(x * perUnit, -y * perUnit);
  if ((modifiers & KMOD_SHIFT) && delta.dx == 0) delta = ui::Offset(delta.dy, 0);
  if (delta.dx == 0 && delta.dy == 0) return std::nullopt;
  ui::PointerEvent e;
  e.type = ui::PointerEventType::scroll;
  e.pointer = kMousePointer;
  e.kind = fractional ? ui::PointerDeviceKind::trackpad : ui::PointerDeviceKind::mouse;
  e.buttons = 0;
  e.position = position;
  e.scrollDelta = delta;
  e.timeStamp = timeStamp;
  return e;
}

std::string logicalKeyName(SDL_Keycode key) {
  static const std::map<SDL_Keycode, const char*> names = {
      {SDLK_RETURN, "Enter"},        {SDLK_KP_ENTER, "Enter"},     {SDLK_ESCAPE, "Escape"},
      {SDLK_BACKSPACE, "Backspace"}, {SDLK_TAB, "Tab"},            {SDLK_SPACE, " "},
      {SDLK_DELETE, "Delete"},       {SDLK_INSERT, "Insert"},      {SDLK_HOME, "Home"},
      {SDLK_END, "End"},             {SDLK_PAGEUP, "PageUp"},      {SDLK_PAGEDOWN, "PageDown"},
      {SDLK_LEFT, "ArrowLeft"},      {SDLK_RIGHT, "ArrowRight"},   {SDLK_UP, "ArrowUp"},
      {SDLK_DOWN, "ArrowDown"},      {SDLK_LSHIFT, "Shift"},       {SDLK_RSHIFT, "Shift"},
      {SDLK_LCTRL, "Control"},       {SDLK_RCTRL, "Control"},      {SDLK_LALT, "Alt"},
      {SDLK_RALT, "Alt"},            {SDLK_LGUI, "Meta"},          {SDLK_RGUI, "Meta"},
      {SDLK_CAPSLOCK, "CapsLock"},   {SDLK_MENU, "ContextMenu"},   {SDLK_PRINTSCREEN, "PrintScreen"},
      {SDLK_AC_BACK, "BrowserBack"},
  };
  if (auto it = names.find(key); it != names.end()) return it->second;
  if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(key - SDLK_F1 + 1);
  // Printable keys: SDL names them by the character the layout gives them unshifted.
  if (key > 32 && key < 0x40000000 && !(key >= 0xD800 && key <= 0xDFFF) && key <= 0x10FFFF) {
    std::string s;
    foundation::appendUtf8(s, char32_t(key));
    return s;
  }
  return "Unidentified";
}

ui::KeyModifiers keyModifiersFrom(Uint16 mod) {
  return ui::KeyModifiers{.shift = (mod & KMOD_SHIFT) != 0,
                          .control = (mod & KMOD_CTRL) != 0,
                          .alt = (mod & KMOD_ALT) != 0,
                          .meta = (mod & KMOD_GUI) != 0};
}

ui::KeyEvent keyEventFrom(const SDL_KeyboardEvent& key) {
  ui::KeyEvent e;
  e.type = key.type == SDL_KEYUP ? ui::KeyEventType::up : key.repeat ? ui::KeyEventType::repeat : ui::KeyEventType::down;
  e.logicalKey = logicalKeyName(key.keysym.sym);
  // SDL's scancodes are the keyboard page's usage ids.
  e.physicalKey = key.keysym.scancode == SDL_SCANCODE_UNKNOWN ? 0 : 0x00070000u | uint32_t(key.keysym.scancode);
  e.modifiers = keyModifiersFrom(key.keysym.mod);
  bool printable = e.logicalKey.size() == 1 || (e.logicalKey != "Unidentified" && uint8_t(e.logicalKey[0]) >= 0x80);
  if (e.type != ui::KeyEventType::up && printable && !e.modifiers.control && !e.modifiers.alt && !e.modifiers.meta) {
    e.character = e.logicalKey;
    if (e.modifiers.shift && e.character.size() == 1 && e.character[0] >= 'a' && e.character[0] <= 'z') {
      e.character[0] = char(e.character[0] - 'a' + 'A');
    }
  }
  return e;
}

ui::TextComposition compositionFrom(const std::string& utf8, int caretCodePoints, int selectionCodePoints) {
  // Code points to UTF-16 units: walk the text once, counting both.
  auto unitsAt = [&](int codePoints) {
    size_t byte = 0;
    for (int i = 0; i < codePoints && byte < utf8.size(); ++i) byte += foundation::decodeUtf8At(utf8, byte).length;
    return foundation::utf8ToUtf16Index(utf8, byte);
  };
  ui::TextComposition c;
  c.text = foundation::toUtf16(utf8);
  int caret = std::max(0, caretCodePoints);
  c.caret = unitsAt(caret);
  c.selectionLength = selectionCodePoints > 0 ? unitsAt(caret + selectionCodePoints) - c.caret : 0;
  return c;
}

}  // namespace desktop
