#include "lib/logging/logger/logger.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

#include "lib/logging/core/debug_print.h"
#include "lib/logging/core/error_text.h"
#include "lib/logging/handler/target_handlers/console_handlers.h"
#include "lib/logging/logger/internal_logger.h"

namespace direra::vexa {

namespace detail {
struct LoggerNode {
  std::string name;
  std::string parent;  // empty for "global"
  int depth = 0;
  std::atomic<bool> depthWarned{false};             // a deep name warns once, whoever registered it
  LoggerConfig config;                              // guarded by the registry's mutex
  std::shared_ptr<const ResolvedConfig> resolved;  // likewise
};
}  // namespace detail

namespace {

using detail::LoggerNode;

constexpr std::string_view kRoot = "global";

// Process-wide and never destroyed: threads may still log while the process exits.
struct Registry {
  std::shared_mutex mutex;
  std::unordered_map<std::string, std::unique_ptr<LoggerNode>> nodes;  // node addresses stay put
  std::vector<LoggerNode*> order;                                      // insertion order
  std::unordered_map<std::string, std::vector<LoggerNode*>> descendants;

  std::mutex warnedMutex;
  std::unordered_set<std::string> warnedHandlerTypes;
};

Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

bool isNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// ^[a-z0-9_]+(\.[a-z0-9_]+)*$
bool isValidName(std::string_view name) {
  if (name.empty()) return false;
  bool partEmpty = true;
  for (char c : name) {
    if (c == '.') {
      if (partEmpty) return false;
      partEmpty = true;
    } else if (isNameChar(c)) {
      partEmpty = false;
    } else {
      return false;
    }
  }
  return !partEmpty;
}

std::string normalizeName(std::string_view name) {
  if (name.empty()) return std::string(kRoot);
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (isValidName(lower)) return lower;
  throw ArgumentError("name", std::string(name),
                      "Logger name must be strictly alphanumeric (with underscores) and separated by dots (e.g. "
                      "\"app.ui.widget\"). Invalid name: \"" +
                          lower + "\"");
}

std::string parentOf(std::string_view name) {
  if (name == kRoot) return {};
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string(kRoot) : std::string(name.substr(0, dot));
}

int depthOf(std::string_view name) {
  if (name == kRoot) return 0;
  return 1 + static_cast<int>(std::count(name.begin(), name.end(), '.'));
}

// "global", then the parent, the parent's parent... (not the name itself).
std::vector<std::string> ancestorsOf(std::string_view name) {
  std::vector<std::string> ancestors;
  if (name == kRoot) return ancestors;
  ancestors.emplace_back(kRoot);
  for (std::string p = parentOf(name); p != kRoot; p = parentOf(p)) ancestors.push_back(p);
  return ancestors;
}

// Caller holds the unique lock.
LoggerNode* registerLocked(Registry& r, const std::string& name) {
  if (auto it = r.nodes.find(name); it != r.nodes.end()) return it->second.get();
  auto node = std::make_unique<LoggerNode>();
  node->name = name;
  node->parent = parentOf(name);
  node->depth = depthOf(name);
  node->config = LoggerConfig::implicitConfig();
  LoggerNode* raw = node.get();
  r.nodes.emplace(name, std::move(node));
  r.order.push_back(raw);
  for (const std::string& ancestor : ancestorsOf(name)) r.descendants[ancestor].push_back(raw);
  return raw;
}

// Warns once per name deeper than recommended, whichever path registered it.
void warnIfDeep(LoggerNode* node) {
  if (node->depth <= Logger::kMaxRecommendedDepth || node->depthWarned.exchange(true)) return;
  InternalLogger::log(LogLevel::warning,
                      "Logger hierarchy depth for \"" + node->name + "\" is " + std::to_string(node->depth) +
                          ", which exceeds the maximum recommended threshold of " +
                          std::to_string(Logger::kMaxRecommendedDepth) +
                          ". Deep logger hierarchies can cause performance degradation or stack overflows during "
                          "configuration resolution.");
}

// Registers the name if needed, warning when this registers a name deeper than recommended.
LoggerNode* registerName(const std::string& name) {
  Registry& r = registry();
  {
    std::shared_lock lock(r.mutex);
    if (auto it = r.nodes.find(name); it != r.nodes.end()) return it->second.get();
  }
  LoggerNode* node;
  {
    std::unique_lock lock(r.mutex);
    node = registerLocked(r, name);
  }
  warnIfDeep(node);
  return node;
}

// Caller holds the unique lock.
std::shared_ptr<const ResolvedConfig> resolveLocked(Registry& r, LoggerNode* node) {
  std::optional<bool> includeOrigin;
  const std::vector<HandlerPtr>* handlers = nullptr;
  for (std::string name = node->name; !name.empty(); name = parentOf(name)) {
    auto it = r.nodes.find(name);
    if (it == r.nodes.end()) continue;  // a path name never used itself
    const LoggerConfig& config = it->second->config;
    if (!includeOrigin && config.includeOrigin) includeOrigin = config.includeOrigin;
    if (!handlers && config.handlers) handlers = &*config.handlers;
    if (includeOrigin && handlers) break;
  }
  auto resolved = std::make_shared<ResolvedConfig>(ResolvedConfig{
      .version = node->config.version,
      .includeOrigin = includeOrigin.value_or(true),
      .timestamp = Timestamp(TimestampFormatterCache::get(Logger::kTimestampPattern), Timezone::local()),
      .stackTraceParser = &StackTraceParser::standard(),
      .handlers = handlers ? *handlers : std::vector<HandlerPtr>{Logger::defaultHandler()},
  });
  node->resolved = resolved;
  return resolved;
}

std::shared_ptr<const ResolvedConfig> resolveNode(LoggerNode* node) {
  Registry& r = registry();
  {
    std::shared_lock lock(r.mutex);
    if (node->resolved && node->resolved->version == node->config.version) return node->resolved;
  }
  std::unique_lock lock(r.mutex);
  if (node->resolved && node->resolved->version == node->config.version) return node->resolved;
  return resolveLocked(r, node);
}

std::shared_ptr<const ResolvedConfig> resolveName(std::string_view name) {
  return resolveNode(registerName(normalizeName(name)));
}

// Caller holds the unique lock.
void invalidateLocked(Registry& r, const std::set<std::string>& names) {
  for (const std::string& name : names) {
    if (auto it = r.nodes.find(name); it != r.nodes.end()) it->second->resolved.reset();
    if (auto it = r.descendants.find(name); it != r.descendants.end()) {
      for (LoggerNode* below : it->second) below->resolved.reset();
    }
  }
}

bool sameHandlers(const std::vector<HandlerPtr>& a, const std::vector<HandlerPtr>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && !(a[i] && b[i] && a[i]->equals(*b[i]))) return false;
  }
  return true;
}

// Caller holds the unique lock. The candidates that no configuration lists any more, and whose sink no listed
// handler writes to.
std::vector<HandlerPtr> orphansLocked(Registry& r, const std::vector<HandlerPtr>& candidates) {
  std::unordered_set<const Handler*> listed;
  std::unordered_set<const void*> listedSinks;
  for (LoggerNode* node : r.order) {
    if (!node->config.handlers) continue;
    for (const HandlerPtr& handler : *node->config.handlers) {
      listed.insert(handler.get());
      listedSinks.insert(handler->sink());
    }
  }
  std::vector<HandlerPtr> orphans;
  std::unordered_set<const Handler*> seen;
  for (const HandlerPtr& candidate : candidates) {
    if (!seen.insert(candidate.get()).second) continue;
    if (listed.contains(candidate.get()) || listedSinks.contains(candidate->sink())) continue;
    orphans.push_back(candidate);
  }
  return orphans;
}

void reportHandlerFailure(const Handler& handler, std::exception_ptr failure) {
  Registry& r = registry();
  std::string key = std::string(handler.typeName()) + ":" + std::string(handler.sinkTypeName());
  {
    std::lock_guard lock(r.warnedMutex);
    if (!r.warnedHandlerTypes.insert(std::move(key)).second) return;
  }
  InternalLogger::log(LogLevel::error,
                      "Handler failure: " + std::string(handler.typeName()) + " with sink " +
                          std::string(handler.sinkTypeName()) + " (further failures of this type will be silenced)",
                      {.error = failure});
}

// Given back to the pool however the call ends.
struct PooledEntry {
  std::unique_ptr<LogEntry> entry;
  ~PooledEntry() { LogEntryPool::local().release(std::move(entry)); }
};

}  // namespace

LoggerConfig LoggerConfig::implicitConfig() {
  LoggerConfig config;
  config.implicit = true;
  return config;
}

LoggerConfig LoggerConfig::copyWith(const Changes& changes) const {
  LoggerConfig copy = *this;
  if (changes.includeOrigin) copy.includeOrigin = changes.includeOrigin;
  if (changes.handlers) copy.handlers = changes.handlers;
  if (changes.version) copy.version = *changes.version;
  if (changes.frozenFields) copy.frozenFields = *changes.frozenFields;
  copy.implicit = false;
  return copy;
}

Logger::FallbackHandler Logger::fallbackHandler = &Logger::defaultFallbackHandler;

Logger Logger::get(std::string_view name) {
  LoggerNode* node = registerName(normalizeName(name));
  // A name that configure registered has not warned yet.
  warnIfDeep(node);
  return Logger(node);
}

void Logger::configure(std::string_view name, std::vector<HandlerPtr> handlers, std::optional<bool> includeOrigin) {
  LoggerConfig config;
  config.includeOrigin = includeOrigin;
  config.handlers = std::move(handlers);
  configureMultiple({{std::string(name), std::move(config)}});
}

void Logger::configureMultiple(const std::vector<std::pair<std::string, LoggerConfig>>& configs) {
  if (configs.empty()) return;
  // Everything is checked before anything changes.
  std::vector<std::string> names;
  names.reserve(configs.size());
  for (const auto& [key, config] : configs) {
    if (config.handlers && config.handlers->empty()) {
      throw ArgumentError("handlers", key, "Handlers list cannot be empty for logger \"" + key + "\"");
    }
  }
  for (const auto& [key, config] : configs) names.push_back(normalizeName(key));

  Registry& r = registry();
  std::vector<HandlerPtr> orphans;
  {
    std::unique_lock lock(r.mutex);
    std::vector<HandlerPtr> candidates;
    std::set<std::string> changedNames;
    std::vector<std::pair<std::string, LoggerConfig>> results;
    for (size_t i = 0; i < configs.size(); ++i) {
      const std::string& name = names[i];
      const LoggerConfig& wanted = configs[i].second;
      const auto existingIt = r.nodes.find(name);
      const LoggerConfig existing =
          existingIt != r.nodes.end() ? existingIt->second->config : LoggerConfig::implicitConfig();
      if (existing.handlers) candidates.insert(candidates.end(), existing.handlers->begin(), existing.handlers->end());

      LoggerConfig::Changes changes{.frozenFields = existing.frozenFields};
      bool changed = false;
      if (wanted.includeOrigin && wanted.includeOrigin != existing.includeOrigin) {
        changes.includeOrigin = wanted.includeOrigin;
        changed = true;
      }
      if (wanted.handlers && !(existing.handlers && sameHandlers(*wanted.handlers, *existing.handlers))) {
        changes.handlers = wanted.handlers;
        changed = true;
      }
      if (changed) {
        changes.version = existing.version + 1;
        changedNames.insert(name);
      }
      results.emplace_back(name, existing.copyWith(changes));
    }
    for (auto& [name, config] : results) registerLocked(r, name)->config = std::move(config);
    if (!candidates.empty()) orphans = orphansLocked(r, candidates);
    if (!changedNames.empty()) invalidateLocked(r, changedNames);
  }
  // Outside the lock: a handler's dispose may log.
  for (const HandlerPtr& handler : orphans) handler->dispose();
}

void Logger::flush() {
  std::vector<HandlerPtr> handlers;
  {
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    std::unordered_set<const Handler*> seen;
    const auto collect = [&](const std::vector<HandlerPtr>& list) {
      for (const HandlerPtr& handler : list) {
        if (seen.insert(handler.get()).second) handlers.push_back(handler);
      }
    };
    for (LoggerNode* node : r.order) {
      if (node->config.handlers) collect(*node->config.handlers);
      if (node->resolved) collect(node->resolved->handlers);
    }
  }
  std::exception_ptr firstFailure;
  for (const HandlerPtr& handler : handlers) {
    try {
      handler->flush();
    } catch (...) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

HandlerPtr Logger::defaultHandler() {
  static const HandlerPtr* handler = new HandlerPtr(makeDefaultHandler());
  return *handler;
}

void Logger::defaultFallbackHandler(const LogEntry& entry, std::exception_ptr error,
                                    const std::optional<StackTrace>& stackTrace) {
  std::string line = "FALLBACK: ";
  if (!entry.timestamp.empty()) line.append(entry.timestamp).push_back(' ');
  line.append("[").append(levelUpperName(entry.level)).append("]");
  if (!entry.loggerName.empty()) line.append(" [").append(entry.loggerName).append("]");
  line.append(": ").append(entry.message);
  if (!entry.origin.empty()) line.append(" (").append(entry.origin).append(")");
  debugPrint(line);
  if (error) debugPrint("  Error: " + errorText(error));
  if (stackTrace) debugPrint("  StackTrace:\n" + stackTrace->toString());
}

const std::string& Logger::name() const { return _node->name; }
bool Logger::enabled() const { return resolveNode(_node)->enabled; }
LogLevel Logger::logLevel() const { return resolveNode(_node)->logLevel; }
bool Logger::includeOrigin() const { return resolveNode(_node)->includeOrigin; }
bool Logger::includeFileLineInHeader() const { return resolveNode(_node)->includeFileLineInHeader; }
const StackTraceParser& Logger::stackTraceParser() const { return *resolveNode(_node)->stackTraceParser; }
Timestamp Logger::timestamp() const { return resolveNode(_node)->timestamp; }

void Logger::debug(std::string_view message, std::optional<LogContextMap> context, std::exception_ptr err,
                   std::optional<StackTrace> stackTrace) const {
  log(LogLevel::debug, message, std::move(context), std::move(err), std::move(stackTrace));
}
void Logger::info(std::string_view message, std::optional<LogContextMap> context, std::exception_ptr err,
                  std::optional<StackTrace> stackTrace) const {
  log(LogLevel::info, message, std::move(context), std::move(err), std::move(stackTrace));
}
void Logger::warning(std::string_view message, std::optional<LogContextMap> context, std::exception_ptr err,
                     std::optional<StackTrace> stackTrace) const {
  log(LogLevel::warning, message, std::move(context), std::move(err), std::move(stackTrace));
}
void Logger::error(std::string_view message, std::optional<LogContextMap> context, std::exception_ptr err,
                   std::optional<StackTrace> stackTrace) const {
  log(LogLevel::error, message, std::move(context), std::move(err), std::move(stackTrace));
}

void Logger::log(LogLevel level, std::string_view message, std::optional<LogContextMap> context,
                 std::exception_ptr err, std::optional<StackTrace> stackTrace) const {
  try {
    const auto resolved = resolveNode(_node);
    if (!resolved->enabled || position(level) < position(resolved->logLevel)) return;
    logResolved(*resolved, level, message, std::move(err), std::move(stackTrace), std::move(context));
  } catch (...) {
    try {
      InternalLogger::log(LogLevel::error, "Logging failure", {.error = std::current_exception()});
    } catch (...) {
      // Nothing is left to report with; the caller must still never see it.
    }
  }
}

void Logger::logInternal(LogLevel level, std::string_view message, std::exception_ptr err,
                         std::optional<StackTrace> stackTrace, std::optional<LogContextMap> context) const {
  const auto resolved = resolveNode(_node);
  logResolved(*resolved, level, message, std::move(err), std::move(stackTrace), std::move(context));
}

static std::string originText(const CallbackInfo& frame, bool includeFileLine) {
  std::string origin;
  if (!frame.className.empty()) origin.append(frame.className).push_back('.');
  origin.append(frame.methodName);
  if (includeFileLine) {
    origin.append(" (").append(frame.filePath).append(":").append(std::to_string(frame.lineNumber)).append(")");
  }
  return origin;
}

void Logger::logResolved(const ResolvedConfig& resolvedConfig, LogLevel level, std::string_view message,
                         std::exception_ptr err, std::optional<StackTrace> stackTrace,
                         std::optional<LogContextMap> context) const {
  const ResolvedConfig* resolved = &resolvedConfig;
  if (!resolved->enabled || position(level) < position(resolved->logLevel)) return;

  const int frameCount = resolved->stackMethodCount[position(level)];
  std::string origin;
  std::optional<std::vector<CallbackInfo>> frames;
  if (resolved->includeOrigin || frameCount > 0) {
    // A captured trace starts with this call's own frame; a passed one is read from its first line.
    const StackFrameSet parsed = stackTrace ? resolved->stackTraceParser->parse(*stackTrace, frameCount, 0)
                                            : resolved->stackTraceParser->parse(StackTrace::current(), frameCount, 1);
    if (resolved->includeOrigin) {
      origin = parsed.caller ? originText(*parsed.caller, resolved->includeFileLineInHeader) : "unknown";
    }
    if (frameCount > 0 && !parsed.frames.empty()) frames = parsed.frames;
  }

  std::optional<LogContextMap> merged = LogContext::merge(context);
  thread_local std::string timestampText;
  resolved->timestamp.timestampTo(timestampText);

  PooledEntry pooled{LogEntryPool::local().checkout({
      .loggerName = _node->name,
      .origin = origin,
      .level = level,
      .message = message,
      .timestamp = timestampText,
      .stackFrames = std::move(frames),
      .error = err,
      .stackTrace = std::move(stackTrace),
      .context = std::move(merged),
  })};
  const LogEntry& entry = *pooled.entry;

  bool delivered = false;
  for (const HandlerPtr& handler : resolved->handlers) {
    try {
      handler->log(entry);
      delivered = true;
    } catch (...) {
      reportHandlerFailure(*handler, std::current_exception());
    }
  }
  if (!delivered && !resolved->handlers.empty()) fallbackHandler(entry, entry.error, entry.stackTrace);
}

std::string Logger::buildOrigin(const CallbackInfo& frame) const {
  return originText(frame, resolveNode(_node)->includeFileLineInHeader);
}

std::shared_ptr<const ResolvedConfig> LoggerCache::resolve(std::string_view name) { return resolveName(name); }
std::vector<HandlerPtr> LoggerCache::handlers(std::string_view name) { return resolveName(name)->handlers; }
bool LoggerCache::enabled(std::string_view name) { return resolveName(name)->enabled; }
LogLevel LoggerCache::logLevel(std::string_view name) { return resolveName(name)->logLevel; }
bool LoggerCache::includeOrigin(std::string_view name) { return resolveName(name)->includeOrigin; }
bool LoggerCache::includeFileLineInHeader(std::string_view name) { return resolveName(name)->includeFileLineInHeader; }
std::array<int, kLogLevelCount> LoggerCache::stackMethodCount(std::string_view name) {
  return resolveName(name)->stackMethodCount;
}
const StackTraceParser& LoggerCache::stackTraceParser(std::string_view name) {
  return *resolveName(name)->stackTraceParser;
}
Timestamp LoggerCache::timestamp(std::string_view name) { return resolveName(name)->timestamp; }

void LoggerCache::invalidateMultiple(const std::set<std::string>& names) {
  std::set<std::string> normalized;
  for (const std::string& name : names) {
    try {
      normalized.insert(normalizeName(name));
    } catch (const ArgumentError&) {
      // An invalid name has nothing cached.
    }
  }
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  invalidateLocked(r, normalized);
}

std::optional<LoggerConfig> LoggerCache::configOf(std::string_view name) {
  const std::string normalized = normalizeName(name);
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.nodes.find(normalized);
  if (it == r.nodes.end()) return std::nullopt;
  return it->second->config;
}

bool LoggerCache::isCached(std::string_view name) {
  const std::string normalized = normalizeName(name);
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.nodes.find(normalized);
  return it != r.nodes.end() && it->second->resolved != nullptr;
}

}  // namespace direra::vexa
