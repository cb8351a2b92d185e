// The errors the box store throws. Every one derives from BoxStoreError, so a caller can catch the store as a whole
// and still tell a type mismatch, a short body, a wrong key or an OS failure apart.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace boxstore {

class BoxStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Use of a box that is not open (never opened, closed, or deleted from disk).
class BoxNotFoundError : public BoxStoreError {
 public:
  explicit BoxNotFoundError(const std::string& boxName);
  const std::string& boxName() const { return _boxName; }

 private:
  std::string _boxName;
};

// A failed system call. Keeps the OS error number so callers can react to a full disk (28) or to too many open
// files (24).
class FileSystemError : public BoxStoreError {
 public:
  FileSystemError(const std::string& operation, const std::filesystem::path& path, int osError);
  int osError() const { return _osError; }
  const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
  int _osError;
};

// A value or record body that ends early. The text is fixed: callers match on it.
class RangeError : public BoxStoreError {
 public:
  RangeError() : BoxStoreError("Not enough bytes available.") {}
};

// A value of another kind than the one asked for, or a required field that is missing.
class TypeError : public BoxStoreError {
 public:
  using BoxStoreError::BoxStoreError;
};

// Bytes that are not a valid encoding (an unknown tag, a malformed number, nesting too deep).
class CorruptDataError : public BoxStoreError {
 public:
  using BoxStoreError::BoxStoreError;
};

// A registered type that has no adapter: on write a C++ type nobody registered, on read an unknown type id.
class UnknownTypeError : public BoxStoreError {
 public:
  using BoxStoreError::BoxStoreError;
};

// A wrong key, a key for a plain box, a missing key for an encrypted box, or an entry that does not decrypt.
class EncryptionError : public BoxStoreError {
 public:
  using BoxStoreError::BoxStoreError;
};

// The box is held open by another process (or another store in this one).
class BoxLockedError : public BoxStoreError {
 public:
  using BoxStoreError::BoxStoreError;
};

}  // namespace boxstore
