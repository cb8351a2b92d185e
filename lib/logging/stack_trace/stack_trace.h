// A call stack, as text in the runtime's frame form ("#0      Class.method (file:line)"), either given as
// text or captured from the running thread through the platform's backtrace facility.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace direra::vexa {

class StackTrace {
 public:
  // The calling thread's stack, starting at the caller of current() (plus `skipFrames` more).
  // Symbol names are resolved on the first toString(), so capturing stays cheap.
  static StackTrace current(int skipFrames = 0);
  static StackTrace fromString(std::string text);

  // Captured frames read as "#N      Scope.method (package:<namespace>/<module>+0x<offset>:0)": a lower-case top
  // namespace plays the part of the package (the engine's frames and the logging facade's are under "vexa"), and
  // the module offset lets a symboliser find the source line (line numbers are not known, hence 0). A frame without
  // an exported symbol name reads "#N      <module>+0x<offset>", which no frame pattern accepts.
  const std::string& toString() const;

  // The text's lines one at a time; captured frames are symbolised only as far as they are asked for,
  // so a parse that stops early stays cheap.
  size_t lineCount() const;
  std::string line(size_t index) const;

 private:
  struct Data;
  explicit StackTrace(std::shared_ptr<Data> data) : _data(std::move(data)) {}
  std::shared_ptr<Data> _data;
};

// The qualified name of a demangled C++ symbol split into its scopes, with return types, template arguments,
// parameter lists and qualifiers dropped and lambdas named "<lambda>":
// "void direra::Foo<int>::bar(int) const" gives {"direra", "Foo", "bar"}. Empty when nothing is recognisable.
std::vector<std::string> symbolScopes(std::string_view demangled);

// One captured frame in the runtime's text form (see StackTrace::toString), from its demangled symbol
// (empty when unknown), its module path and its offset in the module.
std::string formatNativeFrame(int index, std::string_view demangledSymbol, std::string_view modulePath,
                              uintptr_t moduleOffset);

}  // namespace direra::vexa
