// The per-thread pools of the fast engines: documents, nodes, lists, contexts and physical lines come back here
// after each entry and are handed out again, and the native memory that holds documents' binary IR is reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "lib/logging/handler/engine/pipeline_factory.h"
#include "lib/logging/logger/log_entry.h"

namespace direra::vexa {

// A block of native memory, aligned to 8 bytes, owned by whoever holds the buffer (a document or the arena's
// free list).
struct NativeBuffer {
  uint8_t* address = nullptr;
  size_t capacity = 0;
  size_t used = 0;

  explicit NativeBuffer(size_t capacity);
  ~NativeBuffer();
  NativeBuffer(const NativeBuffer&) = delete;
  NativeBuffer& operator=(const NativeBuffer&) = delete;
};

// Native memory would pass the arena's cap even after freeing every free buffer.
class NativeMemoryExhausted : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "Out of Memory: the log arena's native memory is exhausted"; }
};

template <typename T>
class ArenaPool {
 public:
  static constexpr size_t kMaxPooled = 1000;
  // The most recently released object, or null.
  std::unique_ptr<T> pop() {
    if (_items.empty()) return nullptr;
    auto item = std::move(_items.back());
    _items.pop_back();
    return item;
  }
  bool full() const { return _items.size() >= kMaxPooled; }
  void push(std::unique_ptr<T> item) {
    if (!full()) _items.push_back(std::move(item));
  }
  size_t size() const { return _items.size(); }
  void clear() { _items.clear(); }

 private:
  std::vector<std::unique_ptr<T>> _items;
};

class Arena final : public LogPipelineFactory {
 public:
  static constexpr size_t kMaxPooled = 1000;
  static constexpr size_t kFirstBufferSize = 65536;
  static constexpr size_t kMaxNativeBytes = 128u * 1024 * 1024;

  Arena() = default;
  ~Arena() override;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // The calling thread's arena: nothing pooled crosses threads.
  static Arena& instance();

  std::unique_ptr<LogDocument> checkoutDocument() override;
  std::unique_ptr<ArenaDocument> checkoutArenaDocument();
  std::unique_ptr<HeaderNode> checkoutHeader() override { return checkout(_headers); }
  std::unique_ptr<MessageNode> checkoutMessage() override { return checkout(_messages); }
  std::unique_ptr<ErrorNode> checkoutError() override { return checkout(_errors); }
  std::unique_ptr<FooterNode> checkoutFooter() override { return checkout(_footers); }
  std::unique_ptr<ParagraphNode> checkoutParagraph() override { return checkout(_paragraphs); }
  std::unique_ptr<RowNode> checkoutRow() override { return checkout(_rows); }
  std::unique_ptr<DecoratedNode> checkoutDecorated() override { return checkout(_decorated); }
  std::unique_ptr<IndentationNode> checkoutIndentation() override { return checkout(_indentations); }
  std::unique_ptr<BoxNode> checkoutBox() override { return checkout(_boxes); }
  std::unique_ptr<FillerNode> checkoutFiller() override { return checkout(_fillers); }
  std::unique_ptr<MapNode> checkoutMap() override { return checkout(_maps); }
  StyledTextList checkoutTextList() override;
  NodeList checkoutNodeList() override;
  std::unique_ptr<HandlerContext> checkoutContext() override { return checkout(_contexts); }
  std::unique_ptr<PhysicalLine> checkoutPhysicalLine() override { return checkout(_lines); }
  std::unique_ptr<PhysicalDocument> checkoutPhysicalDocument() override { return checkout(_physicalDocuments); }
  // A record of the thread's log-entry pool, every field set from `fields`.
  std::unique_ptr<LogEntry> checkoutLogEntry(LogEntryPool::Fields fields);

  // Objects are reset to their checkout state and pooled, up to kMaxPooled of each kind; beyond that they are
  // dropped. Documents of another arena and standard documents are dropped.
  void release(NodePtr node) override;
  void release(std::unique_ptr<LogDocument> document) override;
  void release(StyledTextList&& list) override;
  void release(NodeList&& list) override;
  void release(std::unique_ptr<HandlerContext> context) override;
  void release(std::unique_ptr<PhysicalLine> line) override;
  void release(std::unique_ptr<PhysicalDocument> document) override;

  // `size` bytes (rounded up to 8) at the end of the document's IR. May move the IR into a larger buffer, so an
  // address returned earlier is invalid after the next call. Throws NativeMemoryExhausted past the cap.
  uint8_t* allocateNative(size_t size, ArenaDocument& document);
  // The document's buffers back to the free list.
  void resetNative(ArenaDocument& document);
  // Empties every pool and frees every free buffer. Buffers held by live documents are not touched.
  void clear();
  // Buffers lent to asynchronous consumers back to the free list. Nothing lends buffers out yet.
  void reclaimInFlightBuffers() {}

  size_t allocatedBytes() const { return _allocatedBytes; }
  size_t freeBufferCount() const { return _freeBuffers.size(); }
  // Pool sizes, for tests.
  size_t pooledDocuments() const { return _documents.size(); }
  size_t pooledNodes(LogNodeKind kind) const;
  size_t pooledTextLists() const { return _textLists.size(); }
  size_t pooledContexts() const { return _contexts.size(); }

 private:
  template <typename T>
  std::unique_ptr<T> checkout(ArenaPool<T>& pool) {
    if (auto item = pool.pop()) return item;
    return std::make_unique<T>();
  }
  template <typename T>
  void pool(ArenaPool<T>& pool, NodePtr node) {
    if (pool.full()) return;
    node->reset();
    pool.push(std::unique_ptr<T>(static_cast<T*>(node.release())));
  }
  std::unique_ptr<NativeBuffer> checkoutNewBuffer(size_t size);

  ArenaPool<ArenaDocument> _documents;
  ArenaPool<HeaderNode> _headers;
  ArenaPool<MessageNode> _messages;
  ArenaPool<ErrorNode> _errors;
  ArenaPool<FooterNode> _footers;
  ArenaPool<ParagraphNode> _paragraphs;
  ArenaPool<RowNode> _rows;
  ArenaPool<DecoratedNode> _decorated;
  ArenaPool<IndentationNode> _indentations;
  ArenaPool<BoxNode> _boxes;
  ArenaPool<FillerNode> _fillers;
  ArenaPool<MapNode> _maps;
  ArenaPool<HandlerContext> _contexts;
  ArenaPool<PhysicalLine> _lines;
  ArenaPool<PhysicalDocument> _physicalDocuments;
  std::vector<StyledTextList> _textLists;
  std::vector<NodeList> _nodeLists;
  std::vector<std::unique_ptr<NativeBuffer>> _freeBuffers;
  size_t _allocatedBytes = 0;
};

}  // namespace direra::vexa
