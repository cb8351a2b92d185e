#include "platform/cloud/crash_reporter.h"

namespace cloud {

CrashReporter& CrashReporter::instance() {
  static CrashReporter* reporter = new CrashReporter;  // outlives threads that log during exit
  return *reporter;
}

void CrashReporter::recordError(std::exception_ptr error, std::optional<std::string> stackTrace,
                                RecordOptions options) {
  std::lock_guard lock(_mutex);
  if (_recordFailure) std::rethrow_exception(_recordFailure);
  _records.push_back({.error = std::move(error),
                      .stackTrace = std::move(stackTrace),
                      .reason = std::move(options.reason),
                      .information = std::move(options.information),
                      .printDetails = options.printDetails,
                      .fatal = options.fatal});
  if (_records.size() > kMaxRecords) _records.pop_front();
}

void CrashReporter::log(std::string line) {
  std::lock_guard lock(_mutex);
  _logBytes += line.size();
  _lines.push_back(std::move(line));
  while (_logBytes > kMaxLogBytes && _lines.size() > 1) {
    _logBytes -= _lines.front().size();
    _lines.pop_front();
  }
}

std::vector<CrashErrorRecord> CrashReporter::records() const {
  std::lock_guard lock(_mutex);
  return {_records.begin(), _records.end()};
}

std::vector<std::string> CrashReporter::logLines() const {
  std::lock_guard lock(_mutex);
  return {_lines.begin(), _lines.end()};
}

void CrashReporter::failRecordsWith(std::exception_ptr failure) {
  std::lock_guard lock(_mutex);
  _recordFailure = std::move(failure);
}

void CrashReporter::clear() {
  std::lock_guard lock(_mutex);
  _records.clear();
  _lines.clear();
  _logBytes = 0;
  _recordFailure = nullptr;
}

}  // namespace cloud
