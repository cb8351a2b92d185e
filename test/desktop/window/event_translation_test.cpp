// SDL's records as the toolkit's events, without a display.
#include "desktop/window/event_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop {
namespace {

using ui::PointerDeviceKind;
using T = ui::PointerEventType;

SDL_Event button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motion(int x, int y, bool held = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.state = held ? SDL_BUTTON_LMASK : 0;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event windowEvent(Uint8 id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  return e;
}

struct Seen {
  T type;
  int pointer;
  PointerDeviceKind kind;
  ui::Offset position;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> feed(PointerTranslator& t, const std::vector<SDL_Event>& events) {
  std::vector<Seen> seen;
  for (const auto& e : events) {
    for (const auto& p : t.translate(e, rt::Duration())) seen.push_back({p.type, p.pointer, p.kind, p.position});
  }
  return seen;
}

TEST(PointerTranslator, TheHeldLeftButtonIsAFingerAndTheFreeMouseHoversAtTheWindowsScale) {
  PointerTranslator t;
  t.setGeometry(2, ui::Size(375, 812));
  auto seen = feed(t, {motion(100, 200), button(SDL_MOUSEBUTTONDOWN, 100, 200), motion(110, 260, true),
                       button(SDL_MOUSEBUTTONUP, 110, 260), button(SDL_MOUSEBUTTONDOWN, 20, 20, SDL_BUTTON_RIGHT),
                       button(SDL_MOUSEBUTTONDOWN, 40, 40), button(SDL_MOUSEBUTTONUP, 40, 40)});
  std::vector<Seen> expected = {
      {T::hover, kMousePointer, PointerDeviceKind::mouse, ui::Offset(50, 100)},
      {T::down, 1, PointerDeviceKind::touch, ui::Offset(50, 100)},
      {T::move, 1, PointerDeviceKind::touch, ui::Offset(55, 130)},
      {T::up, 1, PointerDeviceKind::touch, ui::Offset(55, 130)},
      // The right button is not a finger; the next press is a new one.
      {T::down, 2, PointerDeviceKind::touch, ui::Offset(20, 20)},
      {T::up, 2, PointerDeviceKind::touch, ui::Offset(20, 20)},
  };
  EXPECT_EQ(seen, expected);
}

TEST(PointerTranslator, LeavingTheWindowMidPressCancelsOnceAndTheReleaseIsIgnored) {
  PointerTranslator t;
  t.setGeometry(1, ui::Size(375, 812));
  // Dragged past the edge while the window holds the mouse.
  auto dragged = feed(t, {button(SDL_MOUSEBUTTONDOWN, 100, 100), motion(200, 100, true), motion(400, 100, true),
                          motion(420, 100, true), motion(300, 100, true), button(SDL_MOUSEBUTTONUP, 300, 100)});
  ASSERT_EQ(dragged.size(), 3u);
  EXPECT_EQ(dragged[2].type, T::cancel);
  EXPECT_EQ(dragged[2].pointer, 1);
  EXPECT_FALSE(t.pressed());
  // The window reports the mouse gone.
  auto left = feed(t, {button(SDL_MOUSEBUTTONDOWN, 10, 10), windowEvent(SDL_WINDOWEVENT_LEAVE),
                       button(SDL_MOUSEBUTTONUP, 10, 10), windowEvent(SDL_WINDOWEVENT_LEAVE)});
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1], (Seen{T::cancel, 2, PointerDeviceKind::touch, ui::Offset(10, 10)}));
  // Back with the button up: hovering again.
  EXPECT_EQ(feed(t, {motion(5, 6)}), (std::vector<Seen>{{T::hover, kMousePointer, PointerDeviceKind::mouse, ui::Offset(5, 6)}}));
}

TEST(ScrollEventFrom, NotchesAreFiftyPointsTrackpadDeltasPointForPointAndShiftTurnsTheWheel) {
  struct Case {
    const char* what;
    float x, y;
    SDL_Keymod mod;
    Uint32 direction;
    ui::Offset delta;
    PointerDeviceKind kind;
  };
  const Case cases[] = {
      {"a notch away from the user scrolls up", 0, 1, KMOD_NONE, SDL_MOUSEWHEEL_NORMAL, ui::Offset(0, -50), PointerDeviceKind::mouse},
      {"two notches toward the user", 0, -2, KMOD_NONE, SDL_MOUSEWHEEL_NORMAL, ui::Offset(0, 100), PointerDeviceKind::mouse},
      {"a horizontal notch", 1, 0, KMOD_NONE, SDL_MOUSEWHEEL_NORMAL, ui::Offset(50, 0), PointerDeviceKind::mouse},
      {"shift turns vertical to horizontal", 0, -1, KMOD_LSHIFT, SDL_MOUSEWHEEL_NORMAL, ui::Offset(50, 0), PointerDeviceKind::mouse},
      {"shift keeps a horizontal one", 1, 0, KMOD_RSHIFT, SDL_MOUSEWHEEL_NORMAL, ui::Offset(50, 0), PointerDeviceKind::mouse},
      {"a flipped wheel", 0, 1, KMOD_NONE, SDL_MOUSEWHEEL_FLIPPED, ui::Offset(0, 50), PointerDeviceKind::mouse},
      {"a trackpad swipe", 0.25f, -2.5f, KMOD_NONE, SDL_MOUSEWHEEL_NORMAL, ui::Offset(0.25, 2.5), PointerDeviceKind::trackpad},
  };
  for (const auto& c : cases) {
    SDL_MouseWheelEvent wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.preciseX = c.x;
    wheel.preciseY = c.y;
    wheel.x = int(c.x);
    wheel.y = int(c.y);
    wheel.direction = c.direction;
    auto e = scrollEventFrom(wheel, ui::Offset(30, 40), rt::Duration(), c.mod);
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(e->type, T::scroll) << c.what;
    EXPECT_EQ(e->scrollDelta, c.delta) << c.what;
    EXPECT_EQ(e->kind, c.kind) << c.what;
    EXPECT_EQ(e->position, ui::Offset(30, 40)) << c.what;
  }
  SDL_MouseWheelEvent still{};
  EXPECT_FALSE(scrollEventFrom(still, ui::Offset(), rt::Duration(), KMOD_NONE));
}

TEST(PointerTranslator, TheWheelScrollsWhereThePointerIs) {
  PointerTranslator t;
  t.setGeometry(2, ui::Size(375, 812));
  t.translate(motion(300, 500), rt::Duration());
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -1;
  wheel.wheel.preciseY = -1;
  auto events = t.translate(wheel, rt::Duration());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].position, ui::Offset(150, 250));
}

TEST(KeyEventFrom, LogicalAndPhysicalKeysModifiersRepeatAndCharacter) {
  struct Case {
    Uint32 type;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
    Uint8 repeat;
    ui::KeyEventType expectedType;
    std::string logical;
    uint32_t physical;
    ui::KeyModifiers modifiers;
    std::string character;
  };
  const Case cases[] = {
      {SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 0, ui::KeyEventType::down, "a", 0x00070004, {}, "a"},
      {SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, 1, ui::KeyEventType::repeat, "a", 0x00070004, {.shift = true}, "A"},
      // A layout that puts "z" where "y" is: the logical key follows the layout, the physical one the place.
      {SDL_KEYDOWN, SDLK_z, SDL_SCANCODE_Y, KMOD_NONE, 0, ui::KeyEventType::down, "z", 0x0007001C, {}, "z"},
      {SDL_KEYDOWN, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, 0, ui::KeyEventType::down, "c", 0x00070006, {.control = true}, ""},
      {SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 0, ui::KeyEventType::up, "a", 0x00070004, {}, ""},
      {SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 0, ui::KeyEventType::down, "Escape", 0x00070029, {}, ""},
      {SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LALT, 0, ui::KeyEventType::down, "ArrowLeft", 0x00070050, {.alt = true}, ""},
      {SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 0, ui::KeyEventType::down, "Enter", 0x00070028, {}, ""},
      {SDL_KEYDOWN, SDLK_F7, SDL_SCANCODE_F7, KMOD_RGUI, 0, ui::KeyEventType::down, "F7", 0x00070040, {.meta = true}, ""},
      {SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 0, ui::KeyEventType::down, " ", 0x0007002C, {}, " "},
      {SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 0, ui::KeyEventType::down, "Shift", 0x000700E1, {.shift = true}, ""},
      {SDL_KEYDOWN, 0x00E9 /* é */, SDL_SCANCODE_2, KMOD_NONE, 0, ui::KeyEventType::down, "é", 0x0007001F, {}, "é"},
      {SDL_KEYDOWN, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, KMOD_NONE, 0, ui::KeyEventType::down, "Unidentified", 0, {}, ""},
  };
  for (const auto& c : cases) {
    SDL_KeyboardEvent key{};
    key.type = c.type;
    key.state = c.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    key.repeat = c.repeat;
    key.keysym.sym = c.sym;
    key.keysym.scancode = c.scancode;
    key.keysym.mod = c.mod;
    auto e = keyEventFrom(key);
    EXPECT_EQ(e.type, c.expectedType) << c.logical;
    EXPECT_EQ(e.logicalKey, c.logical);
    EXPECT_EQ(e.physicalKey, c.physical) << c.logical;
    EXPECT_EQ(e.modifiers, c.modifiers) << c.logical;
    EXPECT_EQ(e.character, c.character) << c.logical;
  }
}

TEST(CompositionFrom, CodePointOffsetsBecomeUtf16Units) {
  // "a👍🏽b": the thumb and its skin tone are two code points and four units.
  auto c = compositionFrom("a👍🏽b", 3, 1);
  EXPECT_EQ(c.text, u"a👍🏽b");
  EXPECT_EQ(c.caret, 5);
  EXPECT_EQ(c.selectionLength, 1);
  auto whole = compositionFrom("👍🏽", 0, 2);
  EXPECT_EQ(whole.caret, 0);
  EXPECT_EQ(whole.selectionLength, 4);
  // Past the end clamps; a negative caret is the start.
  auto past = compositionFrom("にほん", 7, 3);
  EXPECT_EQ(past.caret, 3);
  EXPECT_EQ(past.selectionLength, 0);
  EXPECT_EQ(compositionFrom("ab", -1, 0).caret, 0);
}

}  // namespace
}  // namespace desktop
