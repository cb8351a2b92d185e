// The text-input service for a test: records every commit and composition it is sent (UTF-16, as the app
// counts text), and can pretend that a client is attached; installed as the service while the scope lives.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/utf16.h"
#include "platform/ui/services/text_input.h"

namespace direra::testing {

class FakeTextInput final : public ui::TextInputService {
 public:
  bool hasClient() const override { return clientAttached; }
  void commitText(const std::u16string& text) override { commits.push_back(text); }
  void updateComposition(const ui::TextComposition& composition) override { compositions.push_back(composition); }
  std::optional<ui::Rect> caretRect() const override { return caret; }

  // The commits joined, as UTF-8: what a client would have received in all.
  std::string committedText() const {
    std::u16string all;
    for (const auto& c : commits) all += c;
    return foundation::fromUtf16(all);
  }

  bool clientAttached = false;
  std::optional<ui::Rect> caret;
  std::vector<std::u16string> commits;
  std::vector<ui::TextComposition> compositions;
};

class ScopedFakeTextInput {
 public:
  ScopedFakeTextInput() : _previous(ui::setTextInputService(service)) {}
  ~ScopedFakeTextInput() { ui::setTextInputService(_previous); }
  ScopedFakeTextInput(const ScopedFakeTextInput&) = delete;
  ScopedFakeTextInput& operator=(const ScopedFakeTextInput&) = delete;

  FakeTextInput* operator->() { return service.get(); }
  const std::shared_ptr<FakeTextInput> service = std::make_shared<FakeTextInput>();

 private:
  std::shared_ptr<ui::TextInputService> _previous;
};

}  // namespace direra::testing
