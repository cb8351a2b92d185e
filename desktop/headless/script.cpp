#include "desktop/headless/script.h"

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace desktop::headless {

namespace {

using Kind = ScriptCommand::Kind;

// Long enough for any screen's animations; short enough that a slip ("wait 300m") cannot stall a run for hours.
constexpr auto kMaxWait = rt::Duration::minutes(10);
// A fling's move when the script gives no time: quick, as a flick of the finger is.
constexpr auto kDefaultFlingTime = rt::Duration::milliseconds(100);
constexpr double kMaxScreenExtent = 4096;
constexpr double kMaxTextScale = 5;

struct Token {
  std::string text;
  bool quoted = false;
};

struct Failure {
  std::string message;
};

[[noreturn]] void fail(std::string message) { throw Failure{std::move(message)}; }

std::vector<Token> tokenize(std::string_view line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      for (++i;; ++i) {
        if (i >= line.size()) fail("unterminated string");
        if (line[i] == '"') break;
        if (line[i] == '\\') {
          if (++i >= line.size()) fail("unterminated string");
          if (line[i] != '"' && line[i] != '\\') fail(std::string("unknown escape \\") + line[i] + " in a string");
        }
        t.text += line[i];
      }
      ++i;
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') fail("a string must be followed by a space");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') t.text += line[i++];
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

std::optional<double> parseNumber(std::string_view s) {
  double v = 0;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

class LineParser {
 public:
  LineParser(std::vector<Token> tokens) : _tokens(std::move(tokens)) {}

  ScriptCommand parse() {
    const std::string& name = _tokens[0].text;
    using Parse = void (LineParser::*)(ScriptCommand&);
    static const std::map<std::string, std::pair<Kind, Parse>> commands = {
        {"wait", {Kind::wait, &LineParser::wait}},
        {"settle", {Kind::settle, &LineParser::none}},
        {"tap", {Kind::tap, &LineParser::target}},
        {"longpress", {Kind::longPress, &LineParser::target}},
        {"drag", {Kind::drag, &LineParser::move}},
        {"fling", {Kind::fling, &LineParser::move}},
        {"scroll", {Kind::scroll, &LineParser::scroll}},
        {"type", {Kind::type, &LineParser::string}},
        {"key", {Kind::key, &LineParser::key}},
        {"back", {Kind::back, &LineParser::none}},
        {"resize", {Kind::resize, &LineParser::resize}},
        {"brightness", {Kind::brightness, &LineParser::brightness}},
        {"textscale", {Kind::textScale, &LineParser::textScale}},
        {"motion", {Kind::motion, &LineParser::motion}},
        {"background", {Kind::background, &LineParser::none}},
        {"foreground", {Kind::foreground, &LineParser::none}},
        {"screenshot", {Kind::screenshot, &LineParser::screenshot}},
        {"expect", {Kind::expect, &LineParser::string}},
        {"expect-none", {Kind::expectNone, &LineParser::string}},
    };
    auto it = commands.find(name);
    if (_tokens[0].quoted || it == commands.end()) fail("unknown command \"" + name + "\"");
    ScriptCommand c;
    c.kind = it->second.first;
    (this->*it->second.second)(c);
    return c;
  }

 private:
  const std::string& command() const { return _tokens[0].text; }
  size_t arguments() const { return _tokens.size() - 1; }
  void expectArguments(size_t min, size_t max, const char* usage) const {
    if (arguments() < min || arguments() > max) fail(command() + " takes " + usage);
  }
  double number(size_t i, const char* what) const {
    auto v = _tokens[i].quoted ? std::nullopt : parseNumber(_tokens[i].text);
    if (!v) fail(std::string(what) + " must be a number, not \"" + _tokens[i].text + "\"");
    return *v;
  }
  double positive(size_t i, const char* what, double max) const {
    double v = number(i, what);
    if (!(v > 0 && v <= max)) {
      std::ostringstream s;
      s << what << " must be more than 0 and at most " << max;
      fail(s.str());
    }
    return v;
  }
  // One of two words, as a flag: true for `yes`.
  bool choice(const char* yes, const char* no) const {
    expectArguments(1, 1, (std::string(yes) + " or " + no).c_str());
    if (_tokens[1].text == yes) return true;
    if (_tokens[1].text == no) return false;
    fail(command() + " takes " + yes + " or " + no + ", not \"" + _tokens[1].text + "\"");
  }

  void none(ScriptCommand&) { expectArguments(0, 0, "no arguments"); }

  void wait(ScriptCommand& c) {
    expectArguments(1, 1, "a duration such as 300ms or 1.5s");
    auto d = parseScriptDuration(_tokens[1].text);
    if (!d || _tokens[1].quoted) fail("\"" + _tokens[1].text + "\" is not a duration such as 300ms or 1.5s");
    if (*d > kMaxWait) fail("wait is limited to 10 minutes");
    c.duration = *d;
  }

  void target(ScriptCommand& c) {
    const char* usage = "X Y, \"text\", #semantics-id or key:NAME";
    expectArguments(1, 2, usage);
    ScriptTarget& t = c.target;
    if (arguments() == 2) {
      t.kind = ScriptTarget::Kind::point;
      t.point = ui::Offset(number(1, "X"), number(2, "Y"));
      return;
    }
    const Token& a = _tokens[1];
    if (a.quoted) {
      t.kind = ScriptTarget::Kind::text;
      t.name = a.text;
    } else if (a.text.starts_with('#') && a.text.size() > 1) {
      t.kind = ScriptTarget::Kind::semanticsId;
      t.name = a.text.substr(1);
    } else if (a.text.starts_with("key:") && a.text.size() > 4) {
      t.kind = ScriptTarget::Kind::key;
      t.name = a.text.substr(4);
    } else {
      fail(command() + " takes " + usage + ", not \"" + a.text + "\"");
    }
  }

  void move(ScriptCommand& c) {
    expectArguments(4, 5, "X Y DX DY and an optional time (300ms)");
    c.point = ui::Offset(number(1, "X"), number(2, "Y"));
    c.delta = ui::Offset(number(3, "DX"), number(4, "DY"));
    if (c.delta == ui::Offset()) fail(command() + " needs a move: DX and DY are both 0");
    c.duration = c.kind == Kind::fling ? kDefaultFlingTime : rt::Duration::zero();
    if (arguments() == 5) {
      // A bare number counts milliseconds.
      auto d = parseScriptDuration(_tokens[5].text);
      if (!d)
        if (auto ms = parseNumber(_tokens[5].text)) d = rt::Duration::microseconds(int64_t(std::llround(*ms * 1000)));
      if (!d || _tokens[5].quoted || *d <= rt::Duration::zero() || *d > kMaxWait)
        fail("\"" + _tokens[5].text + "\" is not a time such as 300ms");
      c.duration = *d;
    }
  }

  void scroll(ScriptCommand& c) {
    expectArguments(3, 3, "X Y DY");
    c.point = ui::Offset(number(1, "X"), number(2, "Y"));
    c.delta = ui::Offset(0, number(3, "DY"));
  }

  void string(ScriptCommand& c) {
    expectArguments(1, 1, "one \"quoted text\"");
    if (!_tokens[1].quoted) fail(command() + " takes one \"quoted text\", not " + _tokens[1].text);
    if (_tokens[1].text.empty() && c.kind != Kind::type) fail(command() + " needs a text that is not empty");
    c.text = _tokens[1].text;
  }

  void key(ScriptCommand& c) {
    static const std::set<std::string> named = {"Enter", "Tab", "Backspace", "Escape", "Delete",
                                                "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown",
                                                "Home", "End", "PageUp", "PageDown"};
    expectArguments(1, 1, "a key: Enter, Tab, Backspace, Escape, ..., with Shift+, Control+, Alt+ or Meta+ before it");
    std::string_view rest = _tokens[1].text;
    for (size_t plus; (plus = rest.find('+')) != std::string_view::npos && plus + 1 < rest.size();) {
      std::string_view modifier = rest.substr(0, plus);
      if (modifier == "Shift") c.modifiers.shift = true;
      else if (modifier == "Control") c.modifiers.control = true;
      else if (modifier == "Alt") c.modifiers.alt = true;
      else if (modifier == "Meta") c.modifiers.meta = true;
      else fail("unknown modifier \"" + std::string(modifier) + "\"");
      rest.remove_prefix(plus + 1);
    }
    bool character = rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]));
    if (_tokens[1].quoted || (!character && !named.contains(std::string(rest))))
      fail("unknown key \"" + std::string(rest) + "\"");
    c.text = std::string(rest);
  }

  void resize(ScriptCommand& c) {
    expectArguments(2, 2, "W H");
    c.size = ui::Size(positive(1, "W", kMaxScreenExtent), positive(2, "H", kMaxScreenExtent));
  }

  void brightness(ScriptCommand& c) { c.on = choice("dark", "light"); }
  void motion(ScriptCommand& c) { c.on = choice("reduced", "full"); }

  void textScale(ScriptCommand& c) {
    expectArguments(1, 1, "a factor such as 1.3");
    c.number = positive(1, "the text scale", kMaxTextScale);
  }

  void screenshot(ScriptCommand& c) {
    expectArguments(1, 1, "a NAME");
    if (_tokens[1].quoted || !isValidScreenshotName(_tokens[1].text))
      fail("screenshot name \"" + _tokens[1].text + "\" may hold only letters, digits, '_', '-' and '.', and no \"..\"");
    c.text = _tokens[1].text;
  }

  std::vector<Token> _tokens;
};

}  // namespace

std::string ScriptTarget::toString() const {
  switch (kind) {
    case Kind::point: return point.toString();
    case Kind::text: return "\"" + name + "\"";
    case Kind::semanticsId: return "#" + name;
    case Kind::key: return "key:" + name;
  }
  return "";
}

bool isValidScreenshotName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-' && ch != '.') return false;
  return true;
}

std::optional<rt::Duration> parseScriptDuration(std::string_view text) {
  double scale = 0;
  if (text.ends_with("ms")) {
    scale = 1e3;
    text.remove_suffix(2);
  } else if (text.ends_with("s")) {
    scale = 1e6;
    text.remove_suffix(1);
  } else {
    return std::nullopt;
  }
  auto v = parseNumber(text);
  if (!v || *v < 0 || *v * scale > 1e15) return std::nullopt;
  return rt::Duration::microseconds(int64_t(std::llround(*v * scale)));
}

Script parseScript(std::string_view source, const std::string& file) {
  Script script{file, {}};
  int lineNumber = 0;
  while (!source.empty()) {
    ++lineNumber;
    size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    try {
      ScriptCommand c = LineParser(tokenize(line)).parse();
      c.line = lineNumber;
      script.commands.push_back(std::move(c));
    } catch (const Failure& f) {
      throw ScriptError(file, lineNumber, f.message);
    }
  }
  return script;
}

}  // namespace desktop::headless
