#include "lib/data/sql/sql_errors.h"

#include "platform/runtime/zone.h"

namespace direra {

SqliteException::SqliteException(Details details) : std::runtime_error(describe(details)), _d(std::move(details)) {}

std::string SqliteException::describe(const Details& d) {
  std::string text = "SqliteException(" + std::to_string(d.extendedResultCode) + "): ";
  if (!d.operation.empty()) text += "while " + d.operation + ", ";
  text += d.message;
  if (d.explanation) text += ", " + *d.explanation + " (code " + std::to_string(d.extendedResultCode) + ")";
  if (d.causingStatement) {
    text += "\n  Causing statement";
    if (d.offset) text += " (at position " + std::to_string(*d.offset) + ")";
    text += ": " + *d.causingStatement;
    if (d.parametersToStatement && !d.parametersToStatement->empty()) {
      text += ", parameters: ";
      for (size_t i = 0; i < d.parametersToStatement->size(); ++i) {
        if (i > 0) text += ", ";
        text += describeSqlValue((*d.parametersToStatement)[i]);
      }
    }
  }
  return text;
}

DriftRemoteException::DriftRemoteException(std::exception_ptr cause)
    : std::runtime_error("Remote error: " + rt::describeError(cause)), _cause(std::move(cause)) {}

}  // namespace direra
