// The app's result type: a Success holding a value (none for Result<void>) or a Failure holding an error and
// the stack trace where it was caught. For work whose failure is an answer, not an exception to unwind.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "lib/logging/stack_trace/stack_trace.h"

namespace direra {

template <class T>
struct Success {
  T value;
};
template <>
struct Success<void> {};
template <class T>
Success(T) -> Success<T>;
Success() -> Success<void>;

struct Failure {
  std::exception_ptr error;
  std::optional<vexa::StackTrace> stackTrace;

  // The exception being handled, with the stack where it was caught. Use inside a catch block.
  static Failure current() { return Failure{std::current_exception(), vexa::StackTrace::current(1)}; }
  // A failure described by text alone (a std::runtime_error).
  static Failure message(const std::string& text) {
    return Failure{std::make_exception_ptr(std::runtime_error(text)), vexa::StackTrace::current(1)};
  }
  // The error's text (what() of a standard exception).
  std::string describe() const {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "unknown error";
    }
    return "no error";
  }
};

template <class T>
class Result {
 public:
  Result(Success<T> success) : _state(std::move(success)) {}
  Result(Failure failure) : _state(std::move(failure)) {}

  bool isSuccess() const { return std::holds_alternative<Success<T>>(_state); }
  bool isFailure() const { return !isSuccess(); }

  // The success's value; a failure's error is rethrown (its stack trace stays on failure()).
  decltype(auto) getOrThrow() const {
    if (const Failure* f = std::get_if<Failure>(&_state)) std::rethrow_exception(f->error);
    if constexpr (!std::is_void_v<T>) return (std::get<Success<T>>(_state).value);
  }
  // Null for a success.
  const Failure* failure() const { return std::get_if<Failure>(&_state); }

  // A success mapped through `f` (which returns a Result); a failure passed on as it is.
  template <class F, class U = T>
    requires(!std::is_void_v<U>)
  auto flatMap(F&& f) const -> std::invoke_result_t<F, const U&> {
    if (const Failure* failed = failure()) return *failed;
    return std::forward<F>(f)(std::get<Success<T>>(_state).value);
  }
  template <class F, class U = T>
    requires(std::is_void_v<U>)
  auto flatMap(F&& f) const -> std::invoke_result_t<F> {
    if (const Failure* failed = failure()) return *failed;
    return std::forward<F>(f)();
  }

 private:
  std::variant<Success<T>, Failure> _state;
};

// The two sides of an either type (a count function on the left, a count stream on the right, say).
template <class T>
struct Left {
  T value;
};
template <class T>
struct Right {
  T value;
};
template <class T>
Left(T) -> Left<T>;
template <class T>
Right(T) -> Right<T>;
template <class L, class R>
using Either = std::variant<Left<L>, Right<R>>;

}  // namespace direra
