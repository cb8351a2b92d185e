#include "lib/logging/handler/document/log_document.h"

#include "lib/logging/core/map_equals.h"
#include "lib/logging/handler/document/binary_ir.h"
#include "lib/logging/handler/engine/arena.h"
#include "lib/logging/handler/engine/pipeline_factory.h"
#include "lib/logging/logger/internal_logger.h"

namespace direra::vexa {
namespace {
bool valuesEqual(const DocumentMetadata::Value& a, const DocumentMetadata::Value& b) {
  if (a.index() != b.index()) return false;
  if (const auto* json = std::get_if<nlohmann::ordered_json>(&a)) {
    return mapEquals(*json, std::get<nlohmann::ordered_json>(b));
  }
  const auto& x = std::get<std::shared_ptr<const LogConfigValue>>(a);
  const auto& y = std::get<std::shared_ptr<const LogConfigValue>>(b);
  return x == y || (x && y && x->equals(*y));
}

size_t valueHash(const DocumentMetadata::Value& value) {
  if (const auto* json = std::get_if<nlohmann::ordered_json>(&value)) return mapHash(*json);
  const auto& object = std::get<std::shared_ptr<const LogConfigValue>>(value);
  return object ? object->hash() : 0;
}
}  // namespace

void DocumentMetadata::set(std::string_view key, Value value) {
  for (auto& entry : _entries) {
    if (entry.key == key) {
      entry.value = std::move(value);
      return;
    }
  }
  _entries.push_back({std::string(key), std::move(value)});
}

const DocumentMetadata::Value* DocumentMetadata::find(std::string_view key) const {
  for (const auto& entry : _entries) {
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

const nlohmann::ordered_json* DocumentMetadata::json(std::string_view key) const {
  const Value* value = find(key);
  return value ? std::get_if<nlohmann::ordered_json>(value) : nullptr;
}

bool DocumentMetadata::operator==(const DocumentMetadata& other) const {
  if (size() != other.size()) return false;
  for (const auto& entry : _entries) {
    const Value* found = other.find(entry.key);
    if (!found || !valuesEqual(entry.value, *found)) return false;
  }
  return true;
}

size_t DocumentMetadata::hash() const {
  size_t sum = 0;
  for (const auto& entry : _entries) sum += std::hash<std::string>()(entry.key) * 31 + valueHash(entry.value);
  return sum;
}

std::string DocumentMetadata::valueText(const Value& value) {
  if (const auto* json = std::get_if<nlohmann::ordered_json>(&value)) {
    if (json->is_string()) return json->get<std::string>();
    return json->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  const auto& object = std::get<std::shared_ptr<const LogConfigValue>>(value);
  return object ? std::string(object->typeName()) : "null";
}

LogDocument::~LogDocument() = default;

void LogDocument::writeNode(NodePtr node) { currentNodes().push_back(std::move(node)); }

void LogDocument::metadataBlock(nlohmann::ordered_json map, LogPipelineFactory& factory) {
  auto node = factory.checkoutMap();
  node->tags = 0;
  node->data = std::move(map);
  currentNodes().push_back(std::move(node));
}

void LogDocument::startDecorated(StyledTextList leading, std::optional<std::string> kind, int leadingWidth,
                                 LogPipelineFactory& factory) {
  auto node = factory.checkoutDecorated();
  node->leading = std::move(leading);
  node->leadingWidth = leadingWidth;
  node->kind = std::move(kind);
  NodeList* children = &node->children;
  currentNodes().push_back(std::move(node));
  containerStack.push_back(children);
}

void LogDocument::startDecorated(StyledTextList leading, std::optional<std::string> kind, int leadingWidth) {
  startDecorated(std::move(leading), std::move(kind), leadingWidth, StandardPipelineFactory::instance());
}

void LogDocument::endDecorated() {
  if (!containerStack.empty()) containerStack.pop_back();
}

void LogDocument::reset() {
  nodes.clear();
  metadata.clear();
  while (!containerStack.empty()) {
    InternalLogger::log(LogLevel::warning,
                        "reset() called on document with non-empty node stack — leaked container node.");
    containerStack.pop_back();
  }
}

bool LogDocument::operator==(const LogDocument& other) const {
  return nodeListsEqual(nodes, other.nodes) && metadata == other.metadata;
}

size_t LogDocument::hash() const {
  size_t seed = nodes.size();
  for (const auto& node : nodes) hashCombine(seed, node ? node->hash() : 0);
  hashCombine(seed, metadata.hash());
  return seed;
}

ArenaDocument::ArenaDocument(Arena& arena) : _arena(&arena) {}

ArenaDocument::~ArenaDocument() {
  if (!nativeBuffers.empty()) _arena->resetNative(*this);
}

BinaryIRWriter& ArenaDocument::writer() {
  if (!_writer) _writer = std::make_unique<BinaryIRWriter>(*this);
  return *_writer;
}

void ArenaDocument::enableStreaming() {
  _streaming = true;
  writer().start();
  writer().writeDocumentMetadata(metadata);
}

void ArenaDocument::writeNode(NodePtr node) {
  if (!_streaming) return LogDocument::writeNode(std::move(node));
  if (!node) return;
  writer().writeNode(*node);
  releaseRecursive(std::move(node), *_arena);
}

void ArenaDocument::metadataBlock(nlohmann::ordered_json map, LogPipelineFactory& factory) {
  if (!_streaming) return LogDocument::metadataBlock(std::move(map), factory);
  writer().writeMap(map, 0);
}

void ArenaDocument::startDecorated(StyledTextList leading, std::optional<std::string> kind, int leadingWidth,
                                   LogPipelineFactory& factory) {
  if (!_streaming) return LogDocument::startDecorated(std::move(leading), std::move(kind), leadingWidth, *_arena);
  (void)factory;
  writer().writeDecoratedStart(leading, kind, leadingWidth);
  _arena->release(std::move(leading));
}

void ArenaDocument::endDecorated() {
  if (!_streaming) return LogDocument::endDecorated();
  writer().writeDecoratedEnd();
}

void releaseRecursive(NodePtr node, LogPipelineFactory& factory) {
  if (!node) return;
  if (auto* decorated = nodeAs<DecoratedNode>(node.get())) {
    if (decorated->leading) factory.release(std::move(*decorated->leading));
    if (decorated->trailing) factory.release(std::move(*decorated->trailing));
    decorated->leading.reset();
    decorated->trailing.reset();
  }
  if (node->isLayout()) {
    for (auto& child : static_cast<LayoutNode&>(*node).children) releaseRecursive(std::move(child), factory);
  }
  factory.release(std::move(node));
}

void releaseRecursive(std::unique_ptr<LogDocument> document, LogPipelineFactory& factory) {
  if (!document) return;
  // Open decorations point into nodes about to go back; the document's reset warns about them.
  for (auto& node : document->nodes) releaseRecursive(std::move(node), factory);
  document->nodes.clear();
  factory.release(std::move(document));
}

}  // namespace direra::vexa
