#include "lib/logging/stack_trace/stack_trace_parser.h"

#include <functional>
#include <regex>

namespace direra::vexa {
namespace {

// The runtime's frames; not anchored at the line start.
const std::regex& vmRegex() {
  static const std::regex r(R"(#\d+\s+(.+)\s+\((.+?):(\d+)(?::(\d+))?\))");
  return r;
}
const std::regex& chromeRegex1() {
  static const std::regex r(R"(^\s*at\s+([^\s(]+)\s+\((.+?):(\d+):(\d+)\))");
  return r;
}
const std::regex& firefoxRegex1() {
  static const std::regex r(R"(^([^@\s]+)@(.+?):(\d+):(\d+))");
  return r;
}
const std::regex& chromeRegex2() {
  static const std::regex r(R"(^\s*at\s+(.+?):(\d+):(\d+))");
  return r;
}
const std::regex& firefoxRegex2() {
  static const std::regex r(R"(^(.+?):(\d+):(\d+))");
  return r;
}
const std::regex& ddcRegex() {
  static const std::regex r(R"(^([^\s]+)\s+(\d+):(\d+)(?:\s+(.+))?$)");
  return r;
}

std::string_view trim(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Digits only (the callers guarantee it); very long runs saturate instead of overflowing.
int64_t parseDigits(std::string_view digits) {
  int64_t value = 0;
  for (char c : digits) {
    if (value > (INT64_MAX - 9) / 10) return INT64_MAX;
    value = value * 10 + (c - '0');
  }
  return value;
}

int64_t toInt(const std::csub_match& m) { return parseDigits(std::string_view(m.first, m.length())); }

constexpr std::string_view kAnonymous = "<anonymous>";

}  // namespace

CallbackInfo CallbackInfo::fromMethodText(const std::string& methodText, std::string filePath, int64_t line,
                                          std::optional<int64_t> column) {
  CallbackInfo info;
  const size_t dot = methodText.rfind('.');
  if (dot == std::string::npos) {
    info.methodName = methodText;
  } else {
    info.className = methodText.substr(0, dot);
    if (!info.className.empty() && info.className.front() == '_') info.className.erase(0, 1);
    info.methodName = methodText.substr(dot + 1);
  }
  info.filePath = std::move(filePath);
  info.lineNumber = line;
  info.columnNumber = column;
  info.fullMethod = methodText;
  return info;
}

size_t CallbackInfo::hash() const {
  size_t h = std::hash<std::string>{}(className);
  const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<std::string>{}(methodName));
  mix(std::hash<std::string>{}(filePath));
  mix(std::hash<int64_t>{}(lineNumber));
  mix(columnNumber ? std::hash<int64_t>{}(*columnNumber) : 0x51);
  mix(std::hash<std::string>{}(fullMethod));
  return h;
}

std::string CallbackInfo::toString() const {
  std::string text = className + "." + methodName + " (" + filePath + ":" + std::to_string(lineNumber);
  if (columnNumber) text += ":" + std::to_string(*columnNumber);
  return text + ")";
}

const StackTraceParser& StackTraceParser::standard() {
  // "ui" is the UI toolkit's package (its namespace) in captured frames.
  static const StackTraceParser parser({"vexa", "ui"});
  return parser;
}

// The runtime frame "#<n> <method> (<file>:<line>[:<column>])" read by hand, for the lines where the result is
// certainly the runtime pattern's: the line starts with the frame number, ends with the only ")" after the last
// "(", and that "(" follows a blank. Anything else goes to the patterns.
static std::optional<CallbackInfo> parseRuntimeFrameFast(std::string_view line) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  if (line.size() < 2 || line[0] != '#' || !isDigit(line[1]) || line.back() != ')') return std::nullopt;
  size_t i = 1;
  while (i < line.size() && isDigit(line[i])) ++i;
  if (i >= line.size() || !isBlank(line[i])) return std::nullopt;
  while (i < line.size() && isBlank(line[i])) ++i;
  const size_t open = line.rfind('(');
  if (open == std::string_view::npos || open <= i + 1 || !isBlank(line[open - 1])) return std::nullopt;
  const std::string_view inner = line.substr(open + 1, line.size() - open - 2);
  if (inner.find_first_of("()") != std::string_view::npos) return std::nullopt;
  const std::string_view method = line.substr(i, open - 1 - i);
  if (method.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) return std::nullopt;

  // The shortest file after which only ":<digits>" or ":<digits>:<digits>" remains.
  const auto digitsRun = [&](size_t from) {
    size_t j = from;
    while (j < inner.size() && isDigit(inner[j])) ++j;
    return j;
  };
  for (size_t colon = inner.find(':', 1); colon != std::string_view::npos; colon = inner.find(':', colon + 1)) {
    const size_t lineEnd = digitsRun(colon + 1);
    if (lineEnd == colon + 1) continue;
    std::optional<int64_t> column;
    if (lineEnd != inner.size()) {
      if (inner[lineEnd] != ':') continue;
      const size_t columnEnd = digitsRun(lineEnd + 1);
      if (columnEnd == lineEnd + 1 || columnEnd != inner.size()) continue;
      column = parseDigits(inner.substr(lineEnd + 1, columnEnd - lineEnd - 1));
    }
    return CallbackInfo::fromMethodText(std::string(method), std::string(inner.substr(0, colon)),
                                        parseDigits(inner.substr(colon + 1, lineEnd - colon - 1)), column);
  }
  return std::nullopt;
}

// Every frame pattern needs a ":" followed by a digit; a line without one (an unsymbolised native frame)
// is rejected without running the patterns.
static bool mayBeFrame(std::string_view line) {
  for (size_t colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
    if (colon + 1 < line.size() && line[colon + 1] >= '0' && line[colon + 1] <= '9') return true;
  }
  return false;
}

std::optional<CallbackInfo> StackTraceParser::parseFrameRaw(std::string_view line) {
  if (auto fast = parseRuntimeFrameFast(line)) return fast;
  if (!mayBeFrame(line)) return std::nullopt;
  std::cmatch m;
  const char* begin = line.data();
  const char* end = line.data() + line.size();
  const auto column = [&m](int group) -> std::optional<int64_t> {
    if (!m[group].matched) return std::nullopt;
    return toInt(m[group]);
  };
  if (std::regex_search(begin, end, m, vmRegex())) {
    return CallbackInfo::fromMethodText(m[1].str(), m[2].str(), toInt(m[3]), column(4));
  }
  if (std::regex_search(begin, end, m, chromeRegex1()) || std::regex_search(begin, end, m, firefoxRegex1())) {
    return CallbackInfo::fromMethodText(m[1].str(), m[2].str(), toInt(m[3]), toInt(m[4]));
  }
  if (std::regex_search(begin, end, m, chromeRegex2()) || std::regex_search(begin, end, m, firefoxRegex2())) {
    CallbackInfo info;
    info.methodName = std::string(kAnonymous);
    info.fullMethod = std::string(kAnonymous);
    info.filePath = m[1].str();
    info.lineNumber = toInt(m[2]);
    info.columnNumber = toInt(m[3]);
    return info;
  }
  if (std::regex_search(begin, end, m, ddcRegex())) {
    const std::string method = m[4].matched ? std::string(trim(std::string_view(m[4].first, m[4].length()))) : std::string(kAnonymous);
    return CallbackInfo::fromMethodText(method, m[1].str(), toInt(m[2]), toInt(m[3]));
  }
  return std::nullopt;
}

std::string StackTraceParser::normalizeFilePath(std::string_view path) {
  // A URI's path ends before its query or fragment; a plain path has neither.
  std::string_view p = path;
  if (p.find("://") != std::string_view::npos || p.starts_with("package:")) {
    p = p.substr(0, p.find_first_of("?#"));
  }
  size_t cut = p.rfind('/');
  if (cut == std::string_view::npos) cut = p.rfind('\\');
  return std::string(cut == std::string_view::npos ? p : p.substr(cut + 1));
}

bool StackTraceParser::shouldIgnoreFrame(const CallbackInfo& frame) const {
  const std::string& file = frame.filePath;
  for (const std::string& package : _ignorePackages) {
    if (file.starts_with("package:" + package + "/")) return true;
    if (file.find("packages/" + package + "/") != std::string::npos && !file.starts_with("file:")) return true;
  }
  return false;
}

bool StackTraceParser::accept(std::string_view raw, int maxFrames, StackFrameSet& result) const {
  const std::string_view line = trim(raw);
  if (line.empty() || line == "<asynchronous suspension>") return false;
  std::optional<CallbackInfo> frame = parseFrameRaw(line);
  // No source maps are registered, so a frame passes the source-map step unchanged.
  if (!frame || shouldIgnoreFrame(*frame)) return false;
  if (maxFrames > 0 && static_cast<int>(result.frames.size()) < maxFrames) result.frames.push_back(*frame);
  if (!result.caller) result.caller = std::move(frame);
  return maxFrames <= 0 || static_cast<int>(result.frames.size()) >= maxFrames;
}

StackFrameSet StackTraceParser::parse(const StackTrace& trace, int maxFrames, int skipLines) const {
  StackFrameSet result;
  const size_t count = trace.lineCount();
  for (size_t i = skipLines > 0 ? static_cast<size_t>(skipLines) : 0; i < count; ++i) {
    if (accept(trace.line(i), maxFrames, result)) break;
  }
  return result;
}

StackFrameSet StackTraceParser::parse(std::string_view text, int maxFrames, int skipLines) const {
  StackFrameSet result;
  int lineIndex = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    if (lineIndex++ < skipLines) continue;
    if (accept(raw, maxFrames, result)) break;
  }
  return result;
}

size_t StackTraceParser::hash() const {
  size_t h = 0x3c6ef372;
  for (const auto& package : _ignorePackages) h = h * 31 + std::hash<std::string>{}(package);
  return h;
}

}  // namespace direra::vexa
