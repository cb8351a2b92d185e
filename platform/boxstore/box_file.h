// The append-only log behind every box. A 32-byte header, then frames; a frame is its body length, a CRC-32C of
// length and body, and a body of records. A frame is the unit of atomicity: a put is one frame, a putAll or
// deleteAll is one frame, so a crash keeps or drops a whole batch. Opening replays the whole frames and cuts the
// file at the first frame that is torn or fails its checksum; compaction writes the live records into a new file
// that replaces the old one by rename.
//
// Record (u32 length, then the bytes): plain boxes store op, key and the encoded value; encrypted boxes store a
// fresh IV and the AES-256-CBC ciphertext of the same bytes. Keys: 0 + zigzag varint, or 1 + length + UTF-8.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/boxstore/box_types.h"
#include "platform/boxstore/cipher.h"

namespace boxstore::detail {

uint32_t crc32c(uint32_t crc, const void* data, size_t n);

enum class RecordOp : uint8_t { put = 1, remove = 2 };

// Where a record's bytes lie in the data file (after its length).
struct RecordRef {
  uint64_t offset = 0;
  uint32_t length = 0;
};

struct ParsedRecord {
  RecordOp op;
  BoxKey key;
  std::span<const uint8_t> value;  // the encoded value of a put; empty for a remove
};
// Throws CorruptDataError for bytes that are not a record.
ParsedRecord parseRecord(std::span<const uint8_t> plain);

// One frame being built in memory before a single write.
class FrameBuilder {
 public:
  explicit FrameBuilder(const AesCipher* cipher);
  // Adds a record; `writeValue(std::vector<uint8_t>&)` appends the encoded value (a remove passes nullptr).
  void add(RecordOp op, const BoxKey& key, const std::function<void(std::vector<uint8_t>&)>& writeValue);
  size_t recordCount() const { return _offsets.size(); }
  // Fills in the header; the bytes are then ready to write.
  std::vector<uint8_t>& finish();
  const std::vector<uint32_t>& recordOffsets() const { return _offsets; }
  const std::vector<uint32_t>& recordLengths() const { return _lengths; }

 private:
  const AesCipher* _cipher;
  std::vector<uint8_t> _frame;
  std::vector<uint8_t> _plain;
  std::vector<uint32_t> _offsets;
  std::vector<uint32_t> _lengths;
};

class BoxFile {
 public:
  static constexpr size_t headerSize = 32;
  static constexpr size_t frameHeaderSize = 8;
  static constexpr uint32_t maxFrameBody = 1u << 30;

  // Called for every record of every whole frame, in file order; `plain` is the record's plaintext.
  using RecordSink = std::function<void(const ParsedRecord& record, RecordRef ref)>;

  // Takes the lock, creates the file or checks its header, replays it into `sink` and cuts off what is damaged
  // (see OpenReport). Throws BoxLockedError, EncryptionError (wrong key, a key for a plain box or none for an
  // encrypted one) and FileSystemError without changing the file; an error thrown by `sink` (a value that does
  // not decode) passes through, also without a change.
  static std::unique_ptr<BoxFile> open(const std::string& boxName, const std::filesystem::path& dataPath,
                                       const std::filesystem::path& lockPath,
                                       std::shared_ptr<const AesCipher> cipher, OpenReport& report,
                                       const RecordSink& sink);
  ~BoxFile();
  BoxFile(const BoxFile&) = delete;
  BoxFile& operator=(const BoxFile&) = delete;

  const std::filesystem::path& path() const { return _dataPath; }
  uint64_t size() const { return _end; }
  bool isEncrypted() const { return _cipher != nullptr; }
  const AesCipher* cipher() const { return _cipher.get(); }

  // Writes the frame at the end of the log with one write and returns where its records went. On failure the
  // log is left as it was before the call (a partial write is cut off) and FileSystemError is thrown.
  std::vector<RecordRef> append(FrameBuilder& frame);
  // The plaintext bytes of one record.
  std::vector<uint8_t> readRecord(RecordRef ref) const;
  // fdatasync, and the directory after a compaction, so that everything written so far survives a power cut.
  void sync();
  // Replaces the log by one holding only `live` (copied as they are, no re-encryption), written to a temporary
  // file, synced, then renamed over the data file; the next sync() also syncs the directory. Returns the new
  // places, in the order of `live`. On any failure the old file stays in use, untouched.
  std::vector<RecordRef> compact(const std::vector<RecordRef>& live);

 private:
  BoxFile(std::string boxName, std::filesystem::path dataPath, std::shared_ptr<const AesCipher> cipher)
      : _boxName(std::move(boxName)), _dataPath(std::move(dataPath)), _cipher(std::move(cipher)) {}
  void createFresh(OpenReport& report);
  void replay(OpenReport& report, const RecordSink& sink);
  std::vector<uint8_t> header() const;

  std::string _boxName;
  std::filesystem::path _dataPath;
  std::shared_ptr<const AesCipher> _cipher;
  int _fd = -1;
  int _lockFd = -1;
  uint64_t _end = 0;
  bool _directorySyncPending = false;
};

}  // namespace boxstore::detail
