// Text typed through the platform's input method: committed text and the composition in progress (the
// pre-edit of an input method), offsets in UTF-16 code units as the app counts text. The window sends what the
// platform gives it to the service; an editable text attaches itself as the service's client while it has focus.
// Until editable text exists, the service is a null one; tests use a recording double.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/painting/geometry.h"

namespace ui {

struct TextComposition {
  std::u16string text;
  int caret = 0;            // UTF-16 units from the start of `text`
  int selectionLength = 0;  // UTF-16 units selected from the caret
  bool operator==(const TextComposition&) const = default;
};

class TextInputService {
 public:
  virtual ~TextInputService() = default;
  // Whether a client takes text now: the window starts the platform's text input only then.
  virtual bool hasClient() const = 0;
  // Text the input method committed ("👍🏽" is four units).
  virtual void commitText(const std::u16string& text) = 0;
  // The composition in progress; an empty text ends it.
  virtual void updateComposition(const TextComposition& composition) = 0;
  // The client's caret, in global logical coordinates, where the input method places its candidate window.
  virtual std::optional<Rect> caretRect() const = 0;
};

// No client ever: text is dropped.
class NullTextInputService : public TextInputService {
 public:
  bool hasClient() const override { return false; }
  void commitText(const std::u16string&) override {}
  void updateComposition(const TextComposition&) override {}
  std::optional<Rect> caretRect() const override { return std::nullopt; }
};

// The service of this process (the null one until replaced).
TextInputService& textInputService();
// Replaces the service; returns the previous one. Null restores the null service.
std::shared_ptr<TextInputService> setTextInputService(std::shared_ptr<TextInputService> service);

}  // namespace ui
