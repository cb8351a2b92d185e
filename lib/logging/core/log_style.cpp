#include "lib/logging/core/log_style.h"

#include <array>
#include <functional>
#include <stdexcept>

#include "lib/logging/core/config_value.h"

namespace direra::vexa {
namespace {
constexpr std::array<std::string_view, 16> kColorNames = {
    "black",       "red",       "green",        "yellow",        "blue",       "magenta",
    "cyan",        "white",     "brightBlack",  "brightRed",     "brightGreen", "brightYellow",
    "brightBlue",  "brightMagenta", "brightCyan", "brightWhite"};
constexpr std::array<std::string_view, 2> kBrightnessNames = {"dark", "light"};
constexpr std::array<std::string_view, 4> kBorderNames = {"none", "rounded", "sharp", "double"};
constexpr std::array<std::string_view, 5> kPositionNames = {"top", "middle", "bottom", "horizontal", "vertical"};
constexpr std::array<std::string_view, 2> kCornerNames = {"left", "right"};

template <typename Enum, size_t N>
Enum byName(const std::array<std::string_view, N>& names, std::string_view enumName, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  throw std::invalid_argument("Invalid argument (name): No enum value with that name: \"" + std::string(name) +
                              "\" is not a " + std::string(enumName));
}

std::string text(std::string_view enumName, std::string_view valueName) {
  std::string out(enumName);
  out += '.';
  out += valueName;
  return out;
}

size_t hashOpt(const std::optional<bool>& v) { return v ? (*v ? 2 : 1) : 0; }
size_t hashOpt(const std::optional<LogColor>& v) { return v ? static_cast<size_t>(*v) + 1 : 0; }
}  // namespace

std::string_view name(LogColor value) { return kColorNames[static_cast<size_t>(value)]; }
std::string_view name(LogBrightness value) { return kBrightnessNames[static_cast<size_t>(value)]; }
std::string_view name(BoxBorderStyle value) { return kBorderNames[static_cast<size_t>(value)]; }
std::string toString(LogColor value) { return text("LogColor", name(value)); }
std::string toString(LogBrightness value) { return text("LogBrightness", name(value)); }
std::string toString(BoxBorderStyle value) { return text("BoxBorderStyle", name(value)); }
std::string toString(BoxBorderPosition value) {
  return text("BoxBorderPosition", kPositionNames[static_cast<size_t>(value)]);
}
std::string toString(BoxBorderCorner value) {
  return text("BoxBorderCorner", kCornerNames[static_cast<size_t>(value)]);
}
std::string toString(LogFileMode) { return "LogFileMode.append"; }

LogColor logColorByName(std::string_view n) { return byName<LogColor>(kColorNames, "LogColor", n); }
LogBrightness logBrightnessByName(std::string_view n) {
  return byName<LogBrightness>(kBrightnessNames, "LogBrightness", n);
}
BoxBorderStyle boxBorderStyleByName(std::string_view n) {
  return byName<BoxBorderStyle>(kBorderNames, "BoxBorderStyle", n);
}

std::string_view getChar(BoxBorderStyle style, BoxBorderPosition position) {
  const bool dbl = style == BoxBorderStyle::double_;
  if (style == BoxBorderStyle::none) return "";
  switch (position) {
    case BoxBorderPosition::horizontal: return dbl ? "═" : "─";
    case BoxBorderPosition::vertical: return dbl ? "║" : "│";
    case BoxBorderPosition::middle: return dbl ? "╠" : "├";
    default: return "";
  }
}

std::string_view getCorner(BoxBorderStyle style, BoxBorderPosition position, BoxBorderCorner corner) {
  const bool left = corner == BoxBorderCorner::left;
  switch (style) {
    case BoxBorderStyle::none: return "";
    case BoxBorderStyle::rounded:
    case BoxBorderStyle::sharp: {
      const bool rounded = style == BoxBorderStyle::rounded;
      switch (position) {
        case BoxBorderPosition::top: return rounded ? (left ? "╭" : "╮") : (left ? "┌" : "┐");
        case BoxBorderPosition::bottom: return rounded ? (left ? "╰" : "╯") : (left ? "└" : "┘");
        case BoxBorderPosition::middle: return left ? "├" : "┤";
        default: return "";
      }
    }
    case BoxBorderStyle::double_:
      switch (position) {
        case BoxBorderPosition::top: return left ? "╔" : "╗";
        case BoxBorderPosition::bottom: return left ? "╚" : "╝";
        case BoxBorderPosition::middle: return left ? "╠" : "╣";
        default: return "";
      }
  }
  return "";
}

size_t LogStyle::hash() const {
  size_t seed = 0;
  hashCombine(seed, hashOpt(color));
  hashCombine(seed, hashOpt(backgroundColor));
  hashCombine(seed, hashOpt(bold));
  hashCombine(seed, hashOpt(dim));
  hashCombine(seed, hashOpt(italic));
  hashCombine(seed, hashOpt(inverse));
  hashCombine(seed, hashOpt(underline));
  return seed;
}

uint32_t LogStyle::bitmask() const {
  uint32_t code = color ? static_cast<uint32_t>(*color) : 15u;
  code |= (backgroundColor ? static_cast<uint32_t>(*backgroundColor) : 15u) << 4;
  if (bold.value_or(false)) code |= 1u << 8;
  if (dim.value_or(false)) code |= 1u << 9;
  if (italic.value_or(false)) code |= 1u << 10;
  if (inverse.value_or(false)) code |= 1u << 11;
  if (underline.value_or(false)) code |= 1u << 12;
  return code;
}

LogStyle logStyleFromBitmask(uint32_t code) {
  if (code == 0) return {};
  LogStyle style;
  const uint32_t fg = code & 0xF;
  const uint32_t bg = (code >> 4) & 0xF;
  if (fg != 15) style.color = static_cast<LogColor>(fg);
  if (bg != 15) style.backgroundColor = static_cast<LogColor>(bg);
  style.bold = (code & (1u << 8)) != 0;
  style.dim = (code & (1u << 9)) != 0;
  style.italic = (code & (1u << 10)) != 0;
  style.inverse = (code & (1u << 11)) != 0;
  style.underline = (code & (1u << 12)) != 0;
  return style;
}

LogStyle mergeStyle(const LogStyle& base, const std::optional<LogStyle>& overlay) {
  if (!overlay) return base;
  const LogStyle& o = *overlay;
  return LogStyle{
      .color = o.color ? o.color : base.color,
      .backgroundColor = o.backgroundColor ? o.backgroundColor : base.backgroundColor,
      .bold = o.bold ? o.bold : base.bold,
      .dim = o.dim ? o.dim : base.dim,
      .italic = o.italic ? o.italic : base.italic,
      .inverse = o.inverse ? o.inverse : base.inverse,
      .underline = o.underline ? o.underline : base.underline,
  };
}

std::string sgrParameters(const LogStyle& style) {
  std::string out;
  auto add = [&out](int code) {
    if (!out.empty()) out += ';';
    out += std::to_string(code);
  };
  if (style.bold.value_or(false)) add(1);
  if (style.dim.value_or(false)) add(2);
  if (style.italic.value_or(false)) add(3);
  if (style.inverse.value_or(false)) add(7);
  if (style.underline.value_or(false)) add(4);
  auto colorCode = [](LogColor c, int normalBase, int brightBase) {
    const int i = static_cast<int>(c);
    return i < 8 ? normalBase + i : brightBase + (i - 8);
  };
  if (style.color) add(colorCode(*style.color, 30, 90));
  if (style.backgroundColor) add(colorCode(*style.backgroundColor, 40, 100));
  return out;
}

std::string sgrSequence(const LogStyle& style) {
  std::string params = sgrParameters(style);
  if (params.empty()) return params;
  return "\x1b[" + params + "m";
}

size_t LogConfigValue::hash() const { return std::hash<const void*>()(this); }

}  // namespace direra::vexa
