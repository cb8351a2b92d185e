#include "platform/boxstore/box_file.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <numeric>
#include <system_error>

#include "platform/boxstore/errors.h"
#include "platform/boxstore/file_io.h"
#include "platform/foundation/set_aside_name.h"

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace boxstore::detail {

namespace {

// ---- CRC-32C (Castagnoli): the SSE 4.2 instruction where the CPU has it, a table otherwise.

struct CrcTable {
  uint32_t t[256];
  CrcTable() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1u)));
      t[i] = c;
    }
  }
};

uint32_t crc32cTable(uint32_t c, const uint8_t* p, size_t n) {
  static const CrcTable table;
  while (n--) c = table.t[(c ^ *p++) & 0xff] ^ (c >> 8);
  return c;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint32_t crc32cHardware(uint32_t c, const uint8_t* p, size_t n) {
  uint64_t c64 = c;
  while (n >= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    c64 = _mm_crc32_u64(c64, v);
    p += 8;
    n -= 8;
  }
  c = static_cast<uint32_t>(c64);
  while (n--) c = _mm_crc32_u8(c, *p++);
  return c;
}
#endif

constexpr uint8_t kMagic[8] = {0x89, 'B', 'O', 'X', 0x0d, 0x0a, 0x1a, 0x0a};
constexpr uint8_t kVersion = 1;
constexpr uint8_t kFlagEncrypted = 1;
constexpr size_t kCompactFrameTarget = 4u << 20;
constexpr size_t kScanChunk = 1u << 20;
// Bytes a search of a would-be torn tail may checksum before it gives up and keeps a copy to be safe.
constexpr uint64_t kTailCheckBudget = 256u << 20;

uint32_t loadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void storeU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

std::filesystem::path withSuffix(const std::filesystem::path& p, const std::string& suffix) {
  return std::filesystem::path(p.string() + suffix);
}

// A new name beside the data file for a copy of a damaged file, claimed on disk: ".damaged-1", ".damaged-2", ...
std::filesystem::path asidePath(const std::filesystem::path& data) {
  try {
    return foundation::claimSetAsideName(data, [](int n) { return ".damaged-" + std::to_string(n + 1); });
  } catch (const std::system_error& e) {
    throw FileSystemError("create", data.string() + ".damaged-*", e.code().value());
  }
}

// Reads a file front to back through one buffer; a span it returns lives until the next call.
class SequentialReader {
 public:
  SequentialReader(int fd, const std::filesystem::path& path, uint64_t size) : _fd(fd), _path(path), _size(size) {}
  std::span<const uint8_t> get(uint64_t offset, size_t n) {
    if (offset < _start || offset + n > _start + _length) {
      size_t want = static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(n, kScanChunk), _size - offset));
      if (want > _capacity) {
        _buf.reset(new uint8_t[want]);  // not zero-filled: the read overwrites it
        _capacity = want;
      }
      _length = 0;
      readAt(_fd, _buf.get(), want, offset, _path);
      _start = offset;
      _length = want;
    }
    return {_buf.get() + (offset - _start), n};
  }

 private:
  int _fd;
  const std::filesystem::path& _path;
  uint64_t _size;
  uint64_t _start = 0;
  size_t _length = 0;
  size_t _capacity = 0;
  std::unique_ptr<uint8_t[]> _buf;
};

// Whether [from, size) holds a whole frame whose checksum is right. A write cut short leaves only a prefix of
// one frame, so a whole frame there means a length field lied and the frames after it are not a torn tail.
// Work is bounded: past kTailCheckBudget checksummed bytes the answer is yes, which only costs a kept copy.
bool holdsWholeFrame(SequentialReader& in, uint64_t from, uint64_t size) {
  uint64_t budget = kTailCheckBudget;
  for (uint64_t p = from; p + BoxFile::frameHeaderSize < size; ++p) {
    auto fh = in.get(p, BoxFile::frameHeaderSize);
    uint32_t len = loadU32(fh.data());
    uint32_t crc = loadU32(fh.data() + 4);
    if (len == 0 || len > BoxFile::maxFrameBody || len > size - p - BoxFile::frameHeaderSize) continue;
    if (len > budget) return true;
    budget -= len;
    auto body = in.get(p + BoxFile::frameHeaderSize, len);
    if (crc32c(crc32c(0, &len, 4), body.data(), body.size()) == crc) return true;
  }
  return false;
}

uint64_t readVarUint(std::span<const uint8_t> bytes, size_t& pos) {
  uint64_t result = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (pos >= bytes.size()) throw CorruptDataError("A record ends inside its key");
    uint8_t b = bytes[pos++];
    result |= static_cast<uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return result;
  }
  throw CorruptDataError("A record key is malformed");
}

void appendVarUint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

void appendKey(std::vector<uint8_t>& out, const BoxKey& key) {
  if (key.isInt()) {
    int64_t v = key.asInt();
    out.push_back(0);
    appendVarUint(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
  } else {
    const std::string& s = key.asString();
    out.push_back(1);
    appendVarUint(out, s.size());
    out.insert(out.end(), s.begin(), s.end());
  }
}

}  // namespace

uint32_t crc32c(uint32_t crc, const void* data, size_t n) {
  auto p = static_cast<const uint8_t*>(data);
  crc = ~crc;
#if defined(__x86_64__)
  static const bool hardware = __builtin_cpu_supports("sse4.2");
  if (hardware) return ~crc32cHardware(crc, p, n);
#endif
  return ~crc32cTable(crc, p, n);
}

namespace {

struct RecordParts {
  RecordOp op;
  bool intKey;
  int64_t intValue;
  std::span<const uint8_t> text;
  std::span<const uint8_t> value;
};

RecordParts splitRecord(std::span<const uint8_t> plain) {
  if (plain.size() < 2) throw CorruptDataError("A record is too short");
  RecordParts parts{};
  size_t pos = 0;
  uint8_t op = plain[pos++];
  if (op != static_cast<uint8_t>(RecordOp::put) && op != static_cast<uint8_t>(RecordOp::remove)) {
    throw CorruptDataError("Unknown record kind " + std::to_string(op));
  }
  parts.op = static_cast<RecordOp>(op);
  uint8_t keyKind = plain[pos++];
  if (keyKind == 0) {
    uint64_t u = readVarUint(plain, pos);
    parts.intKey = true;
    parts.intValue = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
  } else if (keyKind == 1) {
    uint64_t len = readVarUint(plain, pos);
    if (len > plain.size() - pos) throw CorruptDataError("A record ends inside its key");
    parts.text = plain.subspan(pos, static_cast<size_t>(len));
    pos += static_cast<size_t>(len);
  } else {
    throw CorruptDataError("Unknown key kind " + std::to_string(keyKind));
  }
  parts.value = plain.subspan(pos);
  if (parts.op == RecordOp::put && parts.value.empty()) throw CorruptDataError("A put record has no value");
  if (parts.op == RecordOp::remove && !parts.value.empty()) throw CorruptDataError("A delete record has a value");
  return parts;
}

}  // namespace

ParsedRecord parseRecord(std::span<const uint8_t> plain) {
  RecordParts parts = splitRecord(plain);
  if (parts.intKey) return ParsedRecord{parts.op, BoxKey(parts.intValue), parts.value};
  std::string_view text(reinterpret_cast<const char*>(parts.text.data()), parts.text.size());
  return ParsedRecord{parts.op, BoxKey(text), parts.value};
}

// ---- FrameBuilder

FrameBuilder::FrameBuilder(const AesCipher* cipher) : _cipher(cipher), _frame(BoxFile::frameHeaderSize) {}

void FrameBuilder::add(RecordOp op, const BoxKey& key, const std::function<void(std::vector<uint8_t>&)>& writeValue) {
  size_t lengthAt = _frame.size();
  _frame.resize(lengthAt + 4);
  std::vector<uint8_t>& plain = _cipher ? _plain : _frame;
  if (_cipher) _plain.clear();
  plain.push_back(static_cast<uint8_t>(op));
  appendKey(plain, key);
  if (writeValue) writeValue(plain);
  if (_cipher) _cipher->encrypt(_plain, _frame);
  size_t length = _frame.size() - lengthAt - 4;
  if (length > BoxFile::maxFrameBody) throw BoxStoreError("A record is larger than 1 GiB");
  storeU32(_frame.data() + lengthAt, static_cast<uint32_t>(length));
  _offsets.push_back(static_cast<uint32_t>(lengthAt + 4));
  _lengths.push_back(static_cast<uint32_t>(length));
}

std::vector<uint8_t>& FrameBuilder::finish() {
  size_t body = _frame.size() - BoxFile::frameHeaderSize;
  if (body > BoxFile::maxFrameBody) throw BoxStoreError("One write may hold at most 1 GiB");
  storeU32(_frame.data(), static_cast<uint32_t>(body));
  uint32_t crc = crc32c(0, _frame.data(), 4);
  crc = crc32c(crc, _frame.data() + BoxFile::frameHeaderSize, body);
  storeU32(_frame.data() + 4, crc);
  return _frame;
}

// ---- BoxFile

std::vector<uint8_t> BoxFile::header() const {
  std::vector<uint8_t> h(headerSize, 0);
  std::memcpy(h.data(), kMagic, sizeof kMagic);
  h[8] = kVersion;
  h[9] = _cipher ? kFlagEncrypted : 0;
  if (_cipher) {
    auto check = _cipher->keyCheck();
    std::memcpy(h.data() + 12, check.data(), check.size());
  }
  storeU32(h.data() + 28, crc32c(0, h.data(), 28));
  return h;
}

void BoxFile::createFresh(OpenReport& report) {
  _fd = openFile(_dataPath, O_RDWR | O_CREAT | O_TRUNC);
  auto h = header();
  writeAt(_fd, h.data(), h.size(), 0, _dataPath);
  _end = headerSize;
  report.created = true;
  report.bytesAfter = _end;
}

std::unique_ptr<BoxFile> BoxFile::open(const std::string& boxName, const std::filesystem::path& dataPath,
                                       const std::filesystem::path& lockPath, std::shared_ptr<const AesCipher> cipher,
                                       OpenReport& report, const RecordSink& sink) {
  std::unique_ptr<BoxFile> file(new BoxFile(boxName, dataPath, std::move(cipher)));
  file->_lockFd = openFile(lockPath, O_RDWR | O_CREAT);
  while (::flock(file->_lockFd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) throw BoxLockedError("Box \"" + boxName + "\" is already open in another process");
    throw FileSystemError("lock", lockPath, errno);
  }
  // A compaction that died before its rename left only its temporary file; the data file is whole.
  removeFile(withSuffix(dataPath, ".compact"));

  try {
    file->_fd = openFile(dataPath, O_RDWR);
  } catch (const FileSystemError& e) {
    if (e.osError() != ENOENT) throw;
    file->createFresh(report);
    return file;
  }
  uint64_t size = fileSize(file->_fd, dataPath);
  report.bytesBefore = size;
  if (size == 0) {
    // Created but killed before its header was written: nothing was ever stored in it.
    closeFile(file->_fd);
    file->createFresh(report);
    return file;
  }

  uint8_t h[headerSize] = {};
  readAt(file->_fd, h, std::min<uint64_t>(size, headerSize), 0, dataPath);
  bool readable = size >= headerSize && std::memcmp(h, kMagic, sizeof kMagic) == 0 &&
                  loadU32(h + 28) == crc32c(0, h, 28);
  if (!readable) {
    auto aside = asidePath(dataPath);
    renameFile(dataPath, aside);
    closeFile(file->_fd);
    file->_fd = -1;
    file->createFresh(report);
    report.created = false;
    report.damage = OpenReport::Damage::unreadableFile;
    report.droppedBytes = size;
    report.keptAside = aside;
    report.detail = "The file of box \"" + boxName + "\" is not a box file; it was moved to " + aside.string() +
                    " and the box starts empty";
    return file;
  }
  if (h[8] != kVersion) {
    throw BoxStoreError("Box \"" + boxName + "\" has format version " + std::to_string(h[8]) +
                        ", which this store cannot read");
  }
  bool encrypted = (h[9] & kFlagEncrypted) != 0;
  if (encrypted && !file->_cipher) {
    throw EncryptionError("Box \"" + boxName + "\" is encrypted: open it with its encryption key");
  }
  if (!encrypted && file->_cipher) {
    throw EncryptionError("Box \"" + boxName + "\" is not encrypted, but an encryption key was given");
  }
  if (encrypted) {
    auto check = file->_cipher->keyCheck();
    if (std::memcmp(h + 12, check.data(), check.size()) != 0) {
      throw EncryptionError("Wrong encryption key for box \"" + boxName + "\"");
    }
  }
  file->replay(report, sink);
  return file;
}

void BoxFile::replay(OpenReport& report, const RecordSink& sink) {
  const uint64_t size = fileSize(_fd, _dataPath);
  SequentialReader in(_fd, _dataPath, size);
  enum class Stop { none, torn, damaged } stop = Stop::none;
  std::string why;
  uint64_t pos = headerSize;
  std::vector<RecordRef> refs;
  std::vector<std::vector<uint8_t>> plains;

  while (pos < size) {
    if (size - pos < frameHeaderSize) {
      stop = Stop::torn;
      why = "an incomplete frame header";
      break;
    }
    auto fh = in.get(pos, frameHeaderSize);
    uint32_t len = loadU32(fh.data());
    uint32_t crc = loadU32(fh.data() + 4);
    if (len == 0 || len > maxFrameBody) {
      stop = Stop::damaged;
      why = "an invalid frame length";
      break;
    }
    uint64_t frameEnd = pos + frameHeaderSize + len;
    if (frameEnd > size) {
      stop = Stop::torn;
      why = "a frame cut short by the end of the file";
      break;
    }
    auto body = in.get(pos + frameHeaderSize, len);
    uint32_t actual = crc32c(crc32c(0, &len, 4), body.data(), body.size());
    if (actual != crc) {
      stop = frameEnd == size ? Stop::torn : Stop::damaged;
      why = "a frame that fails its checksum";
      break;
    }
    // Check the whole frame before handing any record on, so a bad frame is dropped as a whole. Only places are
    // kept (and plaintexts of encrypted records, which are not decrypted twice); records are parsed again below.
    refs.clear();
    plains.clear();
    bool malformed = false;
    try {
      size_t p = 0;
      while (p < body.size()) {
        if (body.size() - p < 4) throw CorruptDataError("A record length is cut short");
        uint32_t recLen = loadU32(body.data() + p);
        p += 4;
        if (recLen == 0 || recLen > body.size() - p) throw CorruptDataError("A record length is out of range");
        auto recBytes = body.subspan(p, recLen);
        refs.push_back({pos + frameHeaderSize + p, recLen});
        if (_cipher) {
          plains.push_back(_cipher->decrypt(recBytes));  // EncryptionError passes on: the key was checked
          splitRecord(plains.back());
        } else {
          splitRecord(recBytes);
        }
        p += recLen;
      }
    } catch (const CorruptDataError& e) {
      malformed = true;
      why = std::string("a malformed frame (") + e.what() + ")";
    }
    if (malformed) {
      stop = Stop::damaged;
      break;
    }
    const uint64_t bodyStart = pos + frameHeaderSize;
    for (size_t i = 0; i < refs.size(); ++i) {
      auto plain = _cipher ? std::span<const uint8_t>(plains[i])
                           : body.subspan(static_cast<size_t>(refs[i].offset - bodyStart), refs[i].length);
      sink(parseRecord(plain), refs[i]);
    }
    pos = frameEnd;
  }

  _end = pos;
  report.bytesAfter = size;
  if (stop == Stop::none) return;
  if (stop == Stop::torn && holdsWholeFrame(in, pos + 1, size)) {
    stop = Stop::damaged;
    why += ", with whole frames after it";
  }

  report.droppedBytes = size - pos;
  if (stop == Stop::damaged) {
    // More than a torn last write is lost: keep the whole file before cutting it, so nothing is lost for good.
    auto aside = asidePath(_dataPath);
    copyFile(_dataPath, aside);
    report.keptAside = aside;
    report.damage = OpenReport::Damage::damagedEntries;
  } else {
    report.damage = OpenReport::Damage::tornTail;
  }
  truncateFile(_fd, pos, _dataPath);
  syncFile(_fd, _dataPath);
  report.bytesAfter = pos;
  report.detail = "Box \"" + _boxName + "\": dropped " + std::to_string(size - pos) + " bytes at offset " +
                  std::to_string(pos) + " after " + why;
  if (!report.keptAside.empty()) report.detail += "; the whole file was kept at " + report.keptAside.string();
}

BoxFile::~BoxFile() {
  closeFile(_fd);
  if (_lockFd >= 0) {
    ::flock(_lockFd, LOCK_UN);
    closeFile(_lockFd);
  }
}

std::vector<RecordRef> BoxFile::append(FrameBuilder& frame) {
  auto& bytes = frame.finish();
  try {
    writeAt(_fd, bytes.data(), bytes.size(), _end, _dataPath);
  } catch (...) {
    // Cut off whatever part of the frame did reach the file, so the next write starts on a frame boundary.
    try {
      truncateFile(_fd, _end, _dataPath);
    } catch (...) {
    }
    throw;
  }
  std::vector<RecordRef> refs(frame.recordCount());
  for (size_t i = 0; i < refs.size(); ++i) refs[i] = {_end + frame.recordOffsets()[i], frame.recordLengths()[i]};
  _end += bytes.size();
  return refs;
}

std::vector<uint8_t> BoxFile::readRecord(RecordRef ref) const {
  std::vector<uint8_t> bytes(ref.length);
  readAt(_fd, bytes.data(), bytes.size(), ref.offset, _dataPath);
  if (_cipher) return _cipher->decrypt(bytes);
  return bytes;
}

void BoxFile::sync() {
  syncFile(_fd, _dataPath);
  if (_directorySyncPending) {
    syncDirectory(_dataPath.parent_path());
    _directorySyncPending = false;
  }
}

std::vector<RecordRef> BoxFile::compact(const std::vector<RecordRef>& live) {
  const auto tmpPath = withSuffix(_dataPath, ".compact");
  int out = openFile(tmpPath, O_RDWR | O_CREAT | O_TRUNC);
  std::vector<RecordRef> moved(live.size());
  try {
    auto h = header();
    writeAt(out, h.data(), h.size(), 0, tmpPath);
    uint64_t pos = headerSize;

    // Copy in file order: the old file is read front to back, and records keep the order they were written in.
    std::vector<size_t> order(live.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return live[a].offset < live[b].offset; });

    std::vector<uint8_t> frame(frameHeaderSize);
    auto flushFrame = [&] {
      size_t body = frame.size() - frameHeaderSize;
      if (body == 0) return;
      storeU32(frame.data(), static_cast<uint32_t>(body));
      storeU32(frame.data() + 4, crc32c(crc32c(0, frame.data(), 4), frame.data() + frameHeaderSize, body));
      writeAt(out, frame.data(), frame.size(), pos, tmpPath);
      pos += frame.size();
      frame.resize(frameHeaderSize);
    };
    SequentialReader in(_fd, _dataPath, _end);
    for (size_t i : order) {
      const RecordRef& r = live[i];
      if (frame.size() > frameHeaderSize && frame.size() + 4 + r.length > kCompactFrameTarget) flushFrame();
      auto bytes = in.get(r.offset, r.length);
      size_t at = frame.size();
      frame.resize(at + 4);
      storeU32(frame.data() + at, r.length);
      frame.insert(frame.end(), bytes.begin(), bytes.end());
      moved[i] = {pos + at + 4, r.length};
    }
    flushFrame();
    syncFile(out, tmpPath);
    renameFile(tmpPath, _dataPath);
    closeFile(_fd);
    _fd = out;
    _end = pos;
  } catch (...) {
    if (_fd != out) {
      closeFile(out);
      try {
        removeFile(tmpPath);
      } catch (...) {
      }
    }
    throw;
  }
  // The new file is whole on disk before its name replaces the old one, so the name never points at a partial
  // file. Until the directory is synced a power cut could bring the old (complete) file back; the next sync()
  // makes the swap durable, which keeps compaction off the disk's critical path.
  _directorySyncPending = true;
  return moved;
}

}  // namespace boxstore::detail
