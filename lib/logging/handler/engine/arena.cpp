#include "lib/logging/handler/engine/arena.h"

#include <algorithm>
#include <cstdlib>

#include "lib/logging/handler/document/binary_ir.h"

namespace direra::vexa {
namespace {
constexpr size_t roundUp8(size_t n) { return (n + 7) & ~size_t{7}; }
}  // namespace

NativeBuffer::NativeBuffer(size_t size) : capacity(roundUp8(std::max<size_t>(size, 8))) {
  address = static_cast<uint8_t*>(std::aligned_alloc(8, capacity));
  if (!address) throw std::bad_alloc();
}

NativeBuffer::~NativeBuffer() { std::free(address); }

Arena::~Arena() {
  _documents.clear();
  _freeBuffers.clear();
}

Arena& Arena::instance() {
  thread_local Arena arena;
  return arena;
}

std::unique_ptr<LogDocument> Arena::checkoutDocument() { return checkoutArenaDocument(); }

std::unique_ptr<ArenaDocument> Arena::checkoutArenaDocument() {
  if (auto document = _documents.pop()) return document;
  return std::make_unique<ArenaDocument>(*this);
}

StyledTextList Arena::checkoutTextList() {
  if (_textLists.empty()) return {};
  StyledTextList list = std::move(_textLists.back());
  _textLists.pop_back();
  return list;
}

NodeList Arena::checkoutNodeList() {
  if (_nodeLists.empty()) return {};
  NodeList list = std::move(_nodeLists.back());
  _nodeLists.pop_back();
  return list;
}

std::unique_ptr<LogEntry> Arena::checkoutLogEntry(LogEntryPool::Fields fields) {
  return LogEntryPool::local().checkout(std::move(fields));
}

void Arena::release(NodePtr node) {
  if (!node) return;
  switch (node->nodeKind()) {
    case LogNodeKind::header: return pool(_headers, std::move(node));
    case LogNodeKind::message: return pool(_messages, std::move(node));
    case LogNodeKind::error: return pool(_errors, std::move(node));
    case LogNodeKind::footer: return pool(_footers, std::move(node));
    case LogNodeKind::row: return pool(_rows, std::move(node));
    case LogNodeKind::paragraph: return pool(_paragraphs, std::move(node));
    case LogNodeKind::decorated: return pool(_decorated, std::move(node));
    case LogNodeKind::indentation: return pool(_indentations, std::move(node));
    case LogNodeKind::box: return pool(_boxes, std::move(node));
    case LogNodeKind::map: return pool(_maps, std::move(node));
    case LogNodeKind::filler: return pool(_fillers, std::move(node));
  }
}

void Arena::release(std::unique_ptr<LogDocument> document) {
  if (!document) return;
  document->reset();
  ArenaDocument* arenaDocument = document->asArenaDocument();
  if (!arenaDocument || arenaDocument->_arena != this) return;
  if (arenaDocument->_writer) arenaDocument->_writer->reset();
  resetNative(*arenaDocument);
  arenaDocument->_streaming = false;
  if (_documents.full()) return;
  document.release();
  _documents.push(std::unique_ptr<ArenaDocument>(arenaDocument));
}

void Arena::release(StyledTextList&& list) {
  if (_textLists.size() >= kMaxPooled) return;
  list.clear();
  _textLists.push_back(std::move(list));
}

void Arena::release(NodeList&& list) {
  if (_nodeLists.size() >= kMaxPooled) return;
  list.clear();
  _nodeLists.push_back(std::move(list));
}

void Arena::release(std::unique_ptr<HandlerContext> context) {
  if (!context || _contexts.full()) return;
  context->reset();
  _contexts.push(std::move(context));
}

void Arena::release(std::unique_ptr<PhysicalLine> line) {
  if (!line || _lines.full()) return;
  line->segments.clear();
  _lines.push(std::move(line));
}

void Arena::release(std::unique_ptr<PhysicalDocument> document) {
  if (!document || _physicalDocuments.full()) return;
  document->lines.clear();
  _physicalDocuments.push(std::move(document));
}

size_t Arena::pooledNodes(LogNodeKind kind) const {
  switch (kind) {
    case LogNodeKind::header: return _headers.size();
    case LogNodeKind::message: return _messages.size();
    case LogNodeKind::error: return _errors.size();
    case LogNodeKind::footer: return _footers.size();
    case LogNodeKind::row: return _rows.size();
    case LogNodeKind::paragraph: return _paragraphs.size();
    case LogNodeKind::decorated: return _decorated.size();
    case LogNodeKind::indentation: return _indentations.size();
    case LogNodeKind::box: return _boxes.size();
    case LogNodeKind::map: return _maps.size();
    case LogNodeKind::filler: return _fillers.size();
  }
  return 0;
}

uint8_t* Arena::allocateNative(size_t size, ArenaDocument& document) {
  size = roundUp8(size);
  NativeBuffer* current = document.currentBuffer;
  if (!current) {
    document.nativeBuffers.push_back(checkoutNewBuffer(std::max(size, kFirstBufferSize)));
    current = document.currentBuffer = document.nativeBuffers.back().get();
  } else if (current->capacity - current->used < size) {
    auto grown = checkoutNewBuffer(std::max(current->capacity * 2, current->used + size));
    std::copy_n(current->address, current->used, grown->address);
    grown->used = current->used;
    current->used = 0;
    for (auto& held : document.nativeBuffers) {
      if (held.get() == current) {
        _freeBuffers.push_back(std::move(held));
        held = std::move(grown);
        current = document.currentBuffer = held.get();
        break;
      }
    }
  }
  uint8_t* address = current->address + current->used;
  current->used += size;
  return address;
}

std::unique_ptr<NativeBuffer> Arena::checkoutNewBuffer(size_t size) {
  for (auto it = _freeBuffers.begin(); it != _freeBuffers.end(); ++it) {
    if ((*it)->capacity >= size) {
      auto buffer = std::move(*it);
      _freeBuffers.erase(it);
      buffer->used = 0;
      return buffer;
    }
  }
  while (!_freeBuffers.empty() && _allocatedBytes + size > kMaxNativeBytes) {
    _allocatedBytes -= _freeBuffers.back()->capacity;
    _freeBuffers.pop_back();
  }
  if (_allocatedBytes + size > kMaxNativeBytes) throw NativeMemoryExhausted();
  auto buffer = std::make_unique<NativeBuffer>(size);
  _allocatedBytes += buffer->capacity;
  return buffer;
}

void Arena::resetNative(ArenaDocument& document) {
  for (auto& buffer : document.nativeBuffers) {
    buffer->used = 0;
    _freeBuffers.push_back(std::move(buffer));
  }
  document.nativeBuffers.clear();
  document.currentBuffer = nullptr;
}

void Arena::clear() {
  _documents.clear();
  _headers.clear();
  _messages.clear();
  _errors.clear();
  _footers.clear();
  _paragraphs.clear();
  _rows.clear();
  _decorated.clear();
  _indentations.clear();
  _boxes.clear();
  _fillers.clear();
  _maps.clear();
  _contexts.clear();
  _lines.clear();
  _physicalDocuments.clear();
  _textLists.clear();
  _nodeLists.clear();
  reclaimInFlightBuffers();
  _freeBuffers.clear();
  _allocatedBytes = 0;
}

}  // namespace direra::vexa
