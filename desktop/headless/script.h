// The command language of headless scripted runs: one command a line, whole-line `#` comments. A script is
// parsed completely before anything runs, so a typo on line 40 costs no run; each command keeps its line for
// the messages of the run.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/duration.h"
#include "platform/ui/painting/geometry.h"
#include "platform/ui/services/keyboard.h"

namespace desktop::headless {

// Where a tap or long press lands: a point, or the one element a finder of the tester finds.
struct ScriptTarget {
  enum class Kind { point, text, semanticsId, key };
  Kind kind = Kind::point;
  ui::Offset point;
  std::string name;  // the text, the semantics identifier or the value key
  std::string toString() const;
};

struct ScriptCommand {
  enum class Kind {
    wait, settle,
    tap, longPress, drag, fling, scroll, type, key, back,
    resize, brightness, textScale, motion, background, foreground,
    screenshot, expect, expectNone,
  };
  Kind kind = Kind::settle;
  int line = 0;
  ScriptTarget target;        // tap, longpress
  ui::Offset point;           // drag, fling, scroll: where the pointer goes down
  ui::Offset delta;           // drag, fling: the move; scroll: the signal
  rt::Duration duration;      // wait; drag and fling: how long the move takes (zero: at once)
  std::string text;           // type, expect, expect-none; screenshot: the name; key: the logical key
  ui::KeyModifiers modifiers; // key
  ui::Size size;              // resize
  double number = 0;          // textscale
  bool on = false;            // brightness: dark; motion: reduced
};

struct Script {
  std::string file;
  std::vector<ScriptCommand> commands;
};

// A script that cannot run: what() is "FILE:LINE: message".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& file, int line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), line(line) {}
  int line;
};

// Throws ScriptError at the first line that is not a valid command.
Script parseScript(std::string_view source, const std::string& file);

// A screenshot name stays inside the output directory: letters, digits, '_', '-' and '.', no "..".
bool isValidScreenshotName(std::string_view name);

// "300ms", "1.5s".
std::optional<rt::Duration> parseScriptDuration(std::string_view text);

}  // namespace desktop::headless
