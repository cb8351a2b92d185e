// The logical document of one log entry: the node list a formatter fills and decorators rewrite, the metadata
// that steers encoders, and the arena's form that can stream straight into the binary IR.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/logging/core/config_value.h"
#include "lib/logging/handler/document/log_metadata.h"
#include "lib/logging/handler/document/log_nodes.h"

namespace direra::vexa {

class Arena;
class BinaryIRWriter;
class LogPipelineFactory;
struct NativeBuffer;

// A map from text to any value, in insertion order: plain JSON, or a configuration object (the theme, an
// encoder). Equality ignores the order of keys.
class DocumentMetadata {
 public:
  using Value = std::variant<nlohmann::ordered_json, std::shared_ptr<const LogConfigValue>>;
  struct Entry {
    std::string key;
    Value value;
  };

  // Replaces the value of an existing key in place.
  void set(std::string_view key, Value value);
  const Value* find(std::string_view key) const;
  const nlohmann::ordered_json* json(std::string_view key) const;
  // The configuration object under `key` when it is a T, else null.
  template <typename T>
  std::shared_ptr<const T> object(std::string_view key) const {
    const Value* v = find(key);
    if (!v || !std::holds_alternative<std::shared_ptr<const LogConfigValue>>(*v)) return nullptr;
    return std::dynamic_pointer_cast<const T>(std::get<std::shared_ptr<const LogConfigValue>>(*v));
  }

  bool empty() const { return _entries.empty(); }
  size_t size() const { return _entries.size(); }
  void clear() { _entries.clear(); }
  std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
  std::vector<Entry>::const_iterator end() const { return _entries.end(); }

  bool operator==(const DocumentMetadata& other) const;
  size_t hash() const;

  // A value as text: a JSON string as it stands, other JSON as compact JSON, an object as its type name.
  static std::string valueText(const Value& value);

 private:
  std::vector<Entry> _entries;
};

// The abstract document. The building operations append to the innermost open decoration, or to `nodes`.
class LogDocument {
 public:
  virtual ~LogDocument();
  LogDocument(const LogDocument&) = delete;
  LogDocument& operator=(const LogDocument&) = delete;

  NodeList nodes;
  DocumentMetadata metadata;
  // Child lists of decorations opened and not yet closed, innermost last.
  std::vector<NodeList*> containerStack;

  virtual void writeNode(NodePtr node);
  // A MapNode from the factory, tags 0, holding `map`.
  virtual void metadataBlock(nlohmann::ordered_json map, LogPipelineFactory& factory);
  // Opens a DecoratedNode from the factory; later nodes go inside it until endDecorated.
  virtual void startDecorated(StyledTextList leading, std::optional<std::string> kind, int leadingWidth,
                              LogPipelineFactory& factory);
  void startDecorated(StyledTextList leading, std::optional<std::string> kind, int leadingWidth);
  // Closes the innermost decoration; nothing when none is open.
  virtual void endDecorated();
  // Clears nodes and metadata; each decoration still open is warned about once and dropped.
  void reset();

  bool operator==(const LogDocument& other) const;
  size_t hash() const;

  // The arena's form, or null.
  virtual class ArenaDocument* asArenaDocument() { return nullptr; }

 protected:
  LogDocument() = default;
  NodeList& currentNodes() { return containerStack.empty() ? nodes : *containerStack.back(); }
};

class StandardDocument : public LogDocument {
 public:
  StandardDocument() = default;
};

// The arena's document: kept nodes as a standard document, or, once streaming, every node written straight into
// the binary IR in the document's native buffers. Must be released to its arena before the arena goes.
class ArenaDocument final : public StandardDocument {
 public:
  explicit ArenaDocument(Arena& arena);
  ~ArenaDocument() override;

  Arena& arena() const { return *_arena; }
  // Made on first use and kept for the life of the document.
  BinaryIRWriter& writer();
  bool isStreaming() const { return _streaming; }
  // Starts the IR writer and writes the metadata as the first records; later nodes go straight to the IR.
  void enableStreaming();

  void writeNode(NodePtr node) override;
  void metadataBlock(nlohmann::ordered_json map, LogPipelineFactory& factory) override;
  void startDecorated(StyledTextList leading, std::optional<std::string> kind, int leadingWidth,
                      LogPipelineFactory& factory) override;
  void endDecorated() override;
  ArenaDocument* asArenaDocument() override { return this; }

  // The native memory holding the IR (managed by the arena).
  std::vector<std::unique_ptr<NativeBuffer>> nativeBuffers;
  NativeBuffer* currentBuffer = nullptr;

 private:
  friend class Arena;
  Arena* _arena;
  std::unique_ptr<BinaryIRWriter> _writer;
  bool _streaming = false;
};

void releaseRecursive(NodePtr node, LogPipelineFactory& factory);
// Every top-level node recursively, in order, then the document itself.
void releaseRecursive(std::unique_ptr<LogDocument> document, LogPipelineFactory& factory);

}  // namespace direra::vexa
