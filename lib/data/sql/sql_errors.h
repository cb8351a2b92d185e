// Errors of the SQL layer: a SQLite failure with its result code and statement, the wrapper in which
// errors raised on a database worker thread reach the event loop, and a row refused before it reaches SQL.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "lib/data/sql/sql_value.h"

namespace direra {

class SqliteException : public std::runtime_error {
 public:
  struct Details {
    int extendedResultCode = 0;
    std::string message;                       // sqlite3_errmsg
    std::optional<std::string> explanation;    // sqlite3_errstr of the code
    std::string operation;                     // "opening", "preparing", "executing", ...
    std::optional<std::string> causingStatement;
    // The values bound to the failing statement. They may hold user data: see redaction.
    std::optional<SqlArgs> parametersToStatement;
    std::optional<int> offset;                 // byte offset of the error in the statement, when known
  };

  explicit SqliteException(Details details);

  int extendedResultCode() const { return _d.extendedResultCode; }
  // The primary code: the low 8 bits of the extended one.
  int resultCode() const { return _d.extendedResultCode & 0xff; }
  const std::string& message() const { return _d.message; }
  const std::optional<std::string>& explanation() const { return _d.explanation; }
  const std::string& operation() const { return _d.operation; }
  const std::optional<std::string>& causingStatement() const { return _d.causingStatement; }
  const std::optional<SqlArgs>& parametersToStatement() const { return _d.parametersToStatement; }
  const std::optional<int>& offset() const { return _d.offset; }
  const Details& details() const { return _d; }

 private:
  static std::string describe(const Details& d);
  Details _d;
};

// An error raised on a database worker thread, as it arrives on the event loop.
class DriftRemoteException : public std::runtime_error {
 public:
  explicit DriftRemoteException(std::exception_ptr cause);
  const std::exception_ptr& cause() const { return _cause; }

 private:
  std::exception_ptr _cause;
};

// A row refused before any SQL ran, e.g. an insert that lacks a required column. Names the column, never
// the values.
class InvalidDataException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace direra
