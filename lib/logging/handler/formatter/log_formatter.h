// Formatters: the first stage of a handler's pipeline. A formatter turns one entry into document nodes, every
// text run tagged with its role so that a theme can colour it later. Immutable values; the built-in ones are
// shared constants.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "lib/logging/core/config_value.h"
#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/document/log_metadata.h"
#include "lib/logging/logger/log_entry.h"

namespace direra::vexa {

class LogPipelineFactory;

// Which of the entry's timestamp, logger name and origin a formatter shows: a set that keeps the order in which
// its members were given (the plain and JSON formatters write them in that order).
class LogMetadataSet {
 public:
  LogMetadataSet(std::initializer_list<LogMetadata> members);

  bool contains(LogMetadata member) const;
  std::vector<LogMetadata>::const_iterator begin() const { return _members.begin(); }
  std::vector<LogMetadata>::const_iterator end() const { return _members.end(); }
  size_t size() const { return _members.size(); }
  // Set equality: the order does not matter.
  bool operator==(const LogMetadataSet& other) const;
  // Independent of the order.
  size_t hash() const;

 private:
  std::vector<LogMetadata> _members;
};

class LogFormatter : public LogConfigValue {
 public:
  // Appends the entry's nodes to the document's current container, every node and list taken from `factory`;
  // may set document metadata.
  virtual void format(const LogEntry& entry, LogDocument& document, LogPipelineFactory& factory) const = 0;
};

using LogFormatterPtr = std::shared_ptr<const LogFormatter>;

// A formatter showing a set of metadata; equal to another of the same class with the same set.
class MetadataFormatter : public LogFormatter {
 public:
  const LogMetadataSet& metadata() const { return _metadata; }
  bool equals(const LogConfigValue& other) const override;
  // The class alone (the JSON formatter adds its metadata).
  size_t hash() const override;

 protected:
  explicit MetadataFormatter(LogMetadataSet metadata) : _metadata(std::move(metadata)) {}

 private:
  LogMetadataSet _metadata;
};

// The console layout: a header line ruled with "_" (timestamp, level, logger, origin), then the message, the
// error and the stack frames, each on lines starting "----|".
class StructuredFormatter final : public MetadataFormatter {
 public:
  explicit StructuredFormatter(LogMetadataSet metadata = {LogMetadata::origin, LogMetadata::timestamp,
                                                          LogMetadata::logger})
      : MetadataFormatter(std::move(metadata)) {}
  static const std::shared_ptr<const StructuredFormatter>& instance();

  void format(const LogEntry& entry, LogDocument& document, LogPipelineFactory& factory) const override;
  std::string_view typeName() const override { return "StructuredFormatter"; }
};

// One header ("[INFO] timestamp [logger] ") in front of the message; wrapped lines indented by its width.
class PlainFormatter final : public MetadataFormatter {
 public:
  explicit PlainFormatter(LogMetadataSet metadata = {LogMetadata::timestamp, LogMetadata::logger})
      : MetadataFormatter(std::move(metadata)) {}
  static const std::shared_ptr<const PlainFormatter>& instance();

  void format(const LogEntry& entry, LogDocument& document, LogPipelineFactory& factory) const override;
  std::string_view typeName() const override { return "PlainFormatter"; }
};

// One JSON object per entry, written by the JSON encoder, which the document names as its encoder.
class JsonFormatter final : public MetadataFormatter {
 public:
  explicit JsonFormatter(LogMetadataSet metadata = {LogMetadata::timestamp, LogMetadata::logger,
                                                    LogMetadata::origin})
      : MetadataFormatter(std::move(metadata)) {}
  static const std::shared_ptr<const JsonFormatter>& instance();

  void format(const LogEntry& entry, LogDocument& document, LogPipelineFactory& factory) const override;
  std::string_view typeName() const override { return "JsonFormatter"; }
  size_t hash() const override;
};

}  // namespace direra::vexa
