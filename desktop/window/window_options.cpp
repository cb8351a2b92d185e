#include "desktop/window/window_options.h"

#include <stdexcept>

namespace desktop {

namespace {

double parseNumber(const std::string& text, const std::string& option) {
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || !(value >= 0)) throw std::invalid_argument(option + ": not a number: " + text);
  return value;
}

}  // namespace

WindowOptions parseWindowOptions(const std::vector<std::string>& args) {
  WindowOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    auto takeValue = [&]() -> std::string {
      if (value) return *value;
      if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
      return args[++i];
    };
    if (name == "--scale") {
      std::string text = takeValue();
      if (text != "1" && text != "2" && text != "3") throw std::invalid_argument("--scale is 1, 2 or 3, not " + text);
      options.scale = std::stoi(text);
    } else if (name == "--no-vsync") {
      options.vsync = false;
    } else if (name == "--screenshot-dir") {
      options.screenshotDir = takeValue();
    } else if (name == "--view-padding") {
      std::string text = takeValue();
      auto comma = text.find(',');
      if (comma == std::string::npos) throw std::invalid_argument("--view-padding is TOP,BOTTOM, not " + text);
      options.viewPadding = ui::EdgeInsets::fromLTRB(0, parseNumber(text.substr(0, comma), name), 0,
                                                     parseNumber(text.substr(comma + 1), name));
    }
  }
  return options;
}

}  // namespace desktop
