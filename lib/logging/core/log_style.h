// How one run of log text looks on a terminal: the sixteen colours, the layered style with its packed code for
// the binary document, its SGR codes, and the enumerations of the theme library (brightness, box borders).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace direra::vexa {

// The index of a colour is its position here (0 to 15); it is stored in the packed style code.
enum class LogColor {
  black, red, green, yellow, blue, magenta, cyan, white,
  brightBlack, brightRed, brightGreen, brightYellow, brightBlue, brightMagenta, brightCyan, brightWhite
};
enum class LogBrightness { dark, light };
// The index is stored by the binary document format.
enum class BoxBorderStyle { none, rounded, sharp, double_ };
enum class BoxBorderPosition { top, middle, bottom, horizontal, vertical };
enum class BoxBorderCorner { left, right };
enum class LogFileMode { append };

// Value names ("brightRed", "double") and text forms ("LogColor.brightRed", "BoxBorderStyle.double").
std::string_view name(LogColor value);
std::string_view name(LogBrightness value);
std::string_view name(BoxBorderStyle value);
std::string toString(LogColor value);
std::string toString(LogBrightness value);
std::string toString(BoxBorderStyle value);
std::string toString(BoxBorderPosition value);
std::string toString(BoxBorderCorner value);
std::string toString(LogFileMode value);
// By value name; a name that matches no value throws std::invalid_argument.
LogColor logColorByName(std::string_view name);
LogBrightness logBrightnessByName(std::string_view name);
BoxBorderStyle boxBorderStyleByName(std::string_view name);

// The border characters: getChar answers horizontal, vertical and middle; getCorner answers top, bottom and
// middle. Anything else, and every position of `none`, is the empty text.
std::string_view getChar(BoxBorderStyle style, BoxBorderPosition position);
std::string_view getCorner(BoxBorderStyle style, BoxBorderPosition position, BoxBorderCorner corner);

// Every attribute may be left open (absent), so that styles can be laid over each other.
struct LogStyle {
  std::optional<LogColor> color;
  std::optional<LogColor> backgroundColor;
  std::optional<bool> bold;
  std::optional<bool> dim;
  std::optional<bool> italic;
  std::optional<bool> inverse;
  std::optional<bool> underline;

  bool operator==(const LogStyle&) const = default;
  size_t hash() const;

  // The 13-bit code of the binary document: foreground index (15 for none), background index << 4 (15 for
  // none), then bold, dim, italic, inverse, underline from bit 8. False and absent both leave a bit clear.
  uint32_t bitmask() const;
};

// The reverse of bitmask: 0 is a style with nothing specified; a colour field of 15 is no colour; each
// attribute bit is true or false (never absent).
LogStyle logStyleFromBitmask(uint32_t code);

// `overlay` laid over `base`: each field the overlay's when it specifies one, else the base's.
LogStyle mergeStyle(const LogStyle& base, const std::optional<LogStyle>& overlay);

// The SGR parameters of a style ("1;7;4;31;40": bold, dim, italic, inverse, underline, foreground,
// background), or "" when the style yields none. Both ANSI renderers use it.
std::string sgrParameters(const LogStyle& style);
// ESC "[" parameters "m", or "" when the style yields no code.
std::string sgrSequence(const LogStyle& style);
inline constexpr std::string_view kAnsiReset = "\x1b[0m";

}  // namespace direra::vexa

template <>
struct std::hash<direra::vexa::LogStyle> {
  size_t operator()(const direra::vexa::LogStyle& s) const { return s.hash(); }
};
