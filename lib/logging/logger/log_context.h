// The context of a record: a map from text to any value, from the call and from the enclosing scope.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace direra::vexa {

// A JSON object: keys in insertion order, values of any JSON kind.
using LogContextMap = nlohmann::ordered_json;

class LogContext {
 public:
  // The context of the current scope on this thread, or none.
  static const LogContextMap* current();
  // The scope's context merged under the call's (the call's values win on equal keys).
  static std::optional<LogContextMap> merge(const std::optional<LogContextMap>& callContext);

  // While alive, `context` is the current scope's context on this thread.
  class Scope {
   public:
    explicit Scope(LogContextMap context);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LogContextMap _context;
    const LogContextMap* _previous;
  };
};

}  // namespace direra::vexa
