#include "lib/logging/stack_trace/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace direra::vexa {

struct StackTrace::Data {
  std::vector<void*> addresses;  // empty for a trace given as text
  std::once_flag rendered;
  std::string text;

  std::mutex linesMutex;
  std::vector<std::string> lines;  // the captured frames symbolised so far, in order
};

namespace {

constexpr int kMaxCapturedFrames = 64;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Index just past the bracket group that opens at `open` (its matching closer), or npos when unbalanced.
size_t skipGroup(std::string_view text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '<' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == '>' || c == ']' || c == '}') {
      if (--depth == 0) return i + 1;
    }
  }
  return std::string_view::npos;
}

// Operator names contain brackets of their own ("operator()", "operator<<", "operator[]").
size_t operatorSymbolEnd(std::string_view text, size_t pos) {
  if (startsWith(text.substr(pos), "()")) return pos + 2;
  if (startsWith(text.substr(pos), "[]")) return pos + 2;
  size_t i = pos;
  while (i < text.size() && std::string_view("+-*/%^&|~!=<>,").find(text[i]) != std::string_view::npos) ++i;
  return i;
}

std::string moduleName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string demangle(const char* symbol) {
  if (!symbol) return {};
  int status = 0;
  char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : symbol;
  std::free(demangled);
  return name;
}

std::string renderFrame(void* returnAddress, size_t index) {
  // A return address can lie just past its function; look up the call instruction instead.
  const auto address = reinterpret_cast<uintptr_t>(returnAddress) - 1;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(address), &info) == 0) {
    return formatNativeFrame(static_cast<int>(index), "", "?", address);
  }
  return formatNativeFrame(static_cast<int>(index), demangle(info.dli_sname), info.dli_fname ? info.dli_fname : "?",
                           address - reinterpret_cast<uintptr_t>(info.dli_fbase));
}

}  // namespace

std::vector<std::string> symbolScopes(std::string_view name) {
  std::vector<std::string> scopes;
  std::string current;
  size_t i = 0;
  while (i < name.size()) {
    const char c = name[i];
    if (startsWith(name.substr(i), "::")) {
      scopes.push_back(std::move(current));
      current.clear();
      i += 2;
    } else if (startsWith(name.substr(i), "(anonymous namespace)")) {
      current = "(anonymous namespace)";
      i += std::string_view("(anonymous namespace)").size();
    } else if (current == "operator" && (c == '(' || c == '<' || c == '[' || std::string_view("+-*/%^&|~!=>,").find(c) != std::string_view::npos)) {
      const size_t end = operatorSymbolEnd(name, i);
      current.append(name.substr(i, end - i));
      i = end;
    } else if (c == '<') {  // template arguments
      i = skipGroup(name, i);
    } else if (c == '{') {  // "{lambda(int)#1}", "{unnamed type#1}"
      current = "<lambda>";
      i = skipGroup(name, i);
    } else if (c == '(') {  // a parameter list: the end of the name, unless a local scope follows
      i = skipGroup(name, i);
      if (i == std::string_view::npos || !startsWith(name.substr(i), "::")) break;
    } else if (c == '[') {  // "[clone .cold]"
      break;
    } else if (c == ' ') {  // what came before was a return type
      if (current != "operator") {
        scopes.clear();
        current.clear();
      }
      ++i;
    } else {
      current.push_back(c);
      ++i;
    }
    if (i == std::string_view::npos) return {};
  }
  scopes.push_back(std::move(current));
  std::erase_if(scopes, [](const std::string& s) { return s.empty() || s == "(anonymous namespace)"; });
  return scopes;
}

std::string formatNativeFrame(int index, std::string_view demangledSymbol, std::string_view modulePath,
                              uintptr_t moduleOffset) {
  char head[32];
  std::snprintf(head, sizeof head, "#%-7d", index);
  char location[32];
  std::snprintf(location, sizeof location, "+0x%zx", static_cast<size_t>(moduleOffset));
  const std::string module = moduleName(modulePath) + location;

  const std::vector<std::string> scopes = symbolScopes(demangledSymbol);
  if (scopes.empty()) return head + module;

  // The engine and its facade are one package, skipped by the frame parser; other code takes its top namespace.
  size_t first = 0;
  std::string package;
  if (scopes.size() > 2 && scopes[0] == "direra" && scopes[1] == "vexa") {
    package = "vexa";
    first = 2;
  } else if (scopes.size() > 2 && scopes[0] == "direra" && scopes[1] == "Logger") {
    package = "vexa";
    first = 1;
  } else if (scopes.size() > 1 && scopes[0][0] >= 'a' && scopes[0][0] <= 'z') {
    // Namespaces are lower-case here and in the libraries; an upper-case first scope is a class.
    package = scopes[0];
    first = 1;
  }
  std::string method;
  for (size_t s = first; s < scopes.size(); ++s) {
    if (!method.empty()) method += '.';
    method += scopes[s];
  }
  const std::string file = package.empty() ? module : "package:" + package + "/" + module;
  return head + method + " (" + file + ":0)";
}

StackTrace StackTrace::current(int skipFrames) {
  auto data = std::make_shared<Data>();
  void* frames[kMaxCapturedFrames];
  const int count = backtrace(frames, kMaxCapturedFrames);
  const int skip = 1 + (skipFrames > 0 ? skipFrames : 0);  // this function's own frame
  if (count > skip) data->addresses.assign(frames + skip, frames + count);
  return StackTrace(std::move(data));
}

StackTrace StackTrace::fromString(std::string text) {
  auto data = std::make_shared<Data>();
  data->text = std::move(text);
  size_t start = 0;
  while (start <= data->text.size()) {
    size_t end = data->text.find('\n', start);
    if (end == std::string::npos) end = data->text.size();
    data->lines.push_back(data->text.substr(start, end - start));
    start = end + 1;
  }
  std::call_once(data->rendered, [] {});
  return StackTrace(std::move(data));
}

const std::string& StackTrace::toString() const {
  std::call_once(_data->rendered, [this] {
    std::string text;
    for (size_t i = 0; i < _data->addresses.size(); ++i) text.append(line(i)).push_back('\n');
    _data->text = std::move(text);
  });
  return _data->text;
}

size_t StackTrace::lineCount() const {
  return _data->addresses.empty() ? _data->lines.size() : _data->addresses.size();
}

std::string StackTrace::line(size_t index) const {
  std::lock_guard lock(_data->linesMutex);
  if (_data->addresses.empty()) return index < _data->lines.size() ? _data->lines[index] : std::string();
  if (index >= _data->addresses.size()) return {};
  while (_data->lines.size() <= index) {
    const size_t next = _data->lines.size();
    _data->lines.push_back(renderFrame(_data->addresses[next], next));
  }
  return _data->lines[index];
}

}  // namespace direra::vexa
