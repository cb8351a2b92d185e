#include "platform/runtime/zone.h"

#include <cstdio>
#include <mutex>

namespace rt {

namespace {
std::mutex gRootHandlerMutex;
ErrorHandler gRootHandler;

void defaultRootHandler(std::exception_ptr error) {
  std::fprintf(stderr, "Uncaught error: %s\n", describeError(error).c_str());
}

thread_local std::shared_ptr<Zone> tCurrent;
}  // namespace

const std::shared_ptr<Zone>& Zone::root() {
  static const std::shared_ptr<Zone> root = std::make_shared<Zone>(nullptr, nullptr);
  return root;
}

const std::shared_ptr<Zone>& Zone::current() {
  if (!tCurrent) tCurrent = root();
  return tCurrent;
}

void Zone::handleUncaughtError(std::exception_ptr error) {
  for (Zone* z = this; z; z = z->_parent.get()) {
    if (!z->_handler) continue;
    try {
      ZoneScope scope(z->_parent ? z->_parent : root());
      z->_handler(error);
      return;
    } catch (...) {
      error = std::current_exception();
    }
  }
  ErrorHandler root;
  {
    std::lock_guard lock(gRootHandlerMutex);
    root = gRootHandler;
  }
  try {
    if (root) {
      root(error);
      return;
    }
  } catch (...) {
    error = std::current_exception();
  }
  defaultRootHandler(error);
}

ZoneScope::ZoneScope(const std::shared_ptr<Zone>& zone) : _previous(Zone::current()) { tCurrent = zone; }
ZoneScope::~ZoneScope() { tCurrent = std::move(_previous); }

ErrorHandler setRootErrorHandler(ErrorHandler handler) {
  std::lock_guard lock(gRootHandlerMutex);
  auto previous = std::move(gRootHandler);
  gRootHandler = std::move(handler);
  return previous;
}

std::string describeError(const std::exception_ptr& error) {
  if (!error) return "null";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "non-standard exception";
  }
}

}  // namespace rt
