// The crash reporter: non-fatal error records and a rolling log of text lines sent with the next report.
// This stand-in keeps what it was sent in memory so that tests (and a debug screen) can read it back.
// Safe to call from any thread.
#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cloud {

struct CrashErrorRecord {
  std::exception_ptr error;
  std::optional<std::string> stackTrace;
  std::optional<std::string> reason;
  std::vector<std::string> information;
  std::optional<bool> printDetails;
  bool fatal = false;
};

struct CrashRecordOptions {
  std::optional<std::string> reason;
  std::vector<std::string> information;
  std::optional<bool> printDetails;
  bool fatal = false;
};

class CrashReporter {
 public:
  // Like the service's own buffers: the log keeps its most recent 64 KiB, and the most recent 256 records are kept.
  static constexpr size_t kMaxLogBytes = 64 * 1024;
  static constexpr size_t kMaxRecords = 256;

  static CrashReporter& instance();

  using RecordOptions = CrashRecordOptions;
  // Records an error. Throws the scripted failure when one is set (see failRecordsWith).
  void recordError(std::exception_ptr error, std::optional<std::string> stackTrace, RecordOptions options = {});
  // Appends a line to the crash log.
  void log(std::string line);

  std::vector<CrashErrorRecord> records() const;
  std::vector<std::string> logLines() const;
  // Makes every recordError throw `failure` (null: record normally again).
  void failRecordsWith(std::exception_ptr failure);
  void clear();

 private:
  mutable std::mutex _mutex;
  std::deque<CrashErrorRecord> _records;
  std::deque<std::string> _lines;
  size_t _logBytes = 0;
  std::exception_ptr _recordFailure;
};

}  // namespace cloud
