#include "lib/logging/handler/formatter/log_formatter.h"

#include <algorithm>

#include "lib/logging/core/error_text.h"
#include "lib/logging/handler/encoder/json_encoder.h"
#include "lib/logging/handler/engine/pipeline_factory.h"
#include "lib/logging/handler/layout/text_width.h"

namespace direra::vexa {

namespace {

std::string_view metadataName(LogMetadata member) {
  switch (member) {
    case LogMetadata::timestamp: return "timestamp";
    case LogMetadata::logger: return "logger";
    case LogMetadata::origin: return "origin";
  }
  return "";
}

const std::string& metadataValue(const LogEntry& entry, LogMetadata member) {
  switch (member) {
    case LogMetadata::timestamp: return entry.timestamp;
    case LogMetadata::logger: return entry.loggerName;
    case LogMetadata::origin: break;
  }
  return entry.origin;
}

std::string levelLabel(const LogEntry& entry) { return "[" + std::string(levelUpperName(entry.level)) + "]"; }

bool hasContext(const LogEntry& entry) { return entry.context && !entry.context->empty(); }

std::string contextText(const LogEntry& entry) {
  return " " + entry.context->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool isBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// One footer per parsed frame; without frames, one per non-blank line of the raw trace, kept untrimmed.
template <typename Append>
void forEachFrameFooter(const LogEntry& entry, LogPipelineFactory& factory, Append append) {
  const auto footer = [&](std::string text) {
    auto node = factory.checkoutFooter();
    node->segments.push_back(StyledText{std::move(text), LogTag::stackFrame, std::nullopt});
    append(std::move(node));
  };
  if (entry.stackFrames && !entry.stackFrames->empty()) {
    for (const CallbackInfo& frame : *entry.stackFrames) {
      footer("at " + frame.fullMethod + " (" + frame.filePath + ":" + std::to_string(frame.lineNumber) + ")");
    }
    return;
  }
  if (!entry.stackTrace) return;
  std::string_view rest = entry.stackTrace->toString();
  while (true) {
    const size_t newline = rest.find('\n');
    const std::string_view line = rest.substr(0, newline);
    if (!isBlank(line)) footer(std::string(line));
    if (newline == std::string_view::npos) break;
    rest.remove_prefix(newline + 1);
  }
}

int clusterCount(std::string_view text) {
  int count = 0;
  forEachCluster(text, [&count](std::string_view) { ++count; });
  return count;
}

}  // namespace

LogMetadataSet::LogMetadataSet(std::initializer_list<LogMetadata> members) {
  for (LogMetadata member : members) {
    if (!contains(member)) _members.push_back(member);
  }
}

bool LogMetadataSet::contains(LogMetadata member) const {
  return std::find(_members.begin(), _members.end(), member) != _members.end();
}

bool LogMetadataSet::operator==(const LogMetadataSet& other) const {
  return size() == other.size() &&
         std::all_of(_members.begin(), _members.end(), [&](LogMetadata m) { return other.contains(m); });
}

size_t LogMetadataSet::hash() const {
  size_t bits = 0;
  for (LogMetadata member : _members) bits |= size_t{1} << static_cast<int>(member);
  return std::hash<size_t>()(bits);
}

bool MetadataFormatter::equals(const LogConfigValue& other) const {
  return typeid(other) == typeid(*this) && static_cast<const MetadataFormatter&>(other)._metadata == _metadata;
}

size_t MetadataFormatter::hash() const { return std::hash<std::string_view>()(typeName()); }

size_t JsonFormatter::hash() const {
  size_t seed = MetadataFormatter::hash();
  hashCombine(seed, metadata().hash());
  return seed;
}

const std::shared_ptr<const StructuredFormatter>& StructuredFormatter::instance() {
  static const auto shared = std::make_shared<const StructuredFormatter>();
  return shared;
}

const std::shared_ptr<const PlainFormatter>& PlainFormatter::instance() {
  static const auto shared = std::make_shared<const PlainFormatter>();
  return shared;
}

const std::shared_ptr<const JsonFormatter>& JsonFormatter::instance() {
  static const auto shared = std::make_shared<const JsonFormatter>();
  return shared;
}

void StructuredFormatter::format(const LogEntry& entry, LogDocument& document, LogPipelineFactory& factory) const {
  constexpr int header = LogTag::header;
  StyledTextList runs = factory.checkoutTextList();
  if (metadata().contains(LogMetadata::timestamp)) {
    runs.push_back(StyledText{entry.timestamp, header | LogTag::timestamp, std::nullopt});
    runs.push_back(StyledText{" ", header, std::nullopt});
  }
  runs.push_back(StyledText{levelLabel(entry), header | LogTag::level, std::nullopt});
  const auto bracketed = [&](const std::string& text, int tag) {
    runs.push_back(StyledText{" ", header, std::nullopt});
    runs.push_back(StyledText{"[", header, std::nullopt});
    runs.push_back(StyledText{text, header | tag, std::nullopt});
    runs.push_back(StyledText{"]", header, std::nullopt});
  };
  if (metadata().contains(LogMetadata::logger)) bracketed(entry.loggerName, LogTag::loggerName);
  if (metadata().contains(LogMetadata::origin)) bracketed(entry.origin, LogTag::origin);

  StyledTextList rule = factory.checkoutTextList();
  rule.push_back(StyledText{"____", header, std::nullopt});
  document.startDecorated(std::move(rule), "structured_header", 4, factory);
  auto row = factory.checkoutRow();
  auto headerNode = factory.checkoutHeader();
  // The header takes the runs; its own empty list goes back to the factory in their place.
  std::swap(headerNode->segments, runs);
  auto filler = factory.checkoutFiller();
  filler->fillChar = "_";
  filler->tags = header;
  row->children.push_back(std::move(headerNode));
  row->children.push_back(std::move(filler));
  document.writeNode(std::move(row));
  document.endDecorated();
  factory.release(std::move(runs));

  const auto appendWrapped = [&](NodePtr content) {
    auto paragraph = factory.checkoutParagraph();
    paragraph->children.push_back(std::move(content));
    auto decorated = factory.checkoutDecorated();
    StyledTextList leading = factory.checkoutTextList();
    leading.push_back(StyledText{"----|", header, std::nullopt});
    decorated->leading = std::move(leading);
    decorated->leadingWidth = 5;
    decorated->kind = "structured_message";
    decorated->children.push_back(std::move(paragraph));
    document.writeNode(std::move(decorated));
  };

  auto message = factory.checkoutMessage();
  message->segments.push_back(StyledText{entry.message, 0, std::nullopt});
  if (hasContext(entry)) message->segments.push_back(StyledText{contextText(entry), 0, std::nullopt});
  appendWrapped(std::move(message));
  if (entry.error) {
    auto error = factory.checkoutError();
    error->segments.push_back(StyledText{"Error: " + errorText(entry.error), 0, std::nullopt});
    appendWrapped(std::move(error));
  }
  forEachFrameFooter(entry, factory, appendWrapped);
}

void PlainFormatter::format(const LogEntry& entry, LogDocument& document, LogPipelineFactory& factory) const {
  StyledTextList runs = factory.checkoutTextList();
  runs.push_back(StyledText{levelLabel(entry), LogTag::level, std::nullopt});
  for (LogMetadata member : metadata()) {
    const std::string& value = metadataValue(entry, member);
    if (value.empty()) continue;
    switch (member) {
      case LogMetadata::timestamp:
        runs.push_back(StyledText{" " + value, LogTag::timestamp, std::nullopt});
        break;
      case LogMetadata::logger:
        runs.push_back(StyledText{" [" + value + "]", LogTag::loggerName, std::nullopt});
        break;
      case LogMetadata::origin:
        runs.push_back(StyledText{" [" + value + "]", LogTag::origin, std::nullopt});
        break;
    }
  }
  runs.push_back(StyledText{" ", 0, std::nullopt});
  int headerWidth = 0;
  for (const StyledText& run : runs) headerWidth += clusterCount(run.text);

  const auto paragraphOf = [&](NodePtr content) {
    auto paragraph = factory.checkoutParagraph();
    paragraph->children.push_back(std::move(content));
    return paragraph;
  };

  auto message = factory.checkoutMessage();
  message->segments.push_back(StyledText{entry.message, LogTag::message, std::nullopt});
  if (hasContext(entry)) message->segments.push_back(StyledText{contextText(entry), 0, std::nullopt});
  auto decorated = factory.checkoutDecorated();
  decorated->leading = std::move(runs);
  decorated->leadingWidth = headerWidth;
  decorated->repeatLeading = false;
  decorated->alignTrailing = false;
  decorated->children.push_back(paragraphOf(std::move(message)));
  document.writeNode(std::move(decorated));

  if (entry.error) {
    auto error = factory.checkoutError();
    error->segments.push_back(StyledText{"Error: " + errorText(entry.error), 0, std::nullopt});
    document.writeNode(paragraphOf(std::move(error)));
  }
  forEachFrameFooter(entry, factory, [&](NodePtr footer) { document.writeNode(paragraphOf(std::move(footer))); });
}

void JsonFormatter::format(const LogEntry& entry, LogDocument& document, LogPipelineFactory& factory) const {
  auto map = factory.checkoutMap();
  auto& data = map->data;
  data["level"] = levelName(entry.level);
  data["message"] = entry.message;
  for (LogMetadata member : metadata()) {
    const std::string& value = metadataValue(entry, member);
    if (!value.empty()) data[std::string(metadataName(member))] = value;
  }
  // A C++ error is always an exception or a thrown value, never a map or a list: its text is written.
  if (entry.error) data["error"] = errorText(entry.error);
  if (entry.stackTrace) data["stackTrace"] = entry.stackTrace->toString();
  if (hasContext(entry)) data["context"] = *entry.context;
  document.metadata.set(kEncoderMetadataKey, std::shared_ptr<const LogConfigValue>(JsonEncoder::instance()));
  document.writeNode(std::move(map));
}

}  // namespace direra::vexa
