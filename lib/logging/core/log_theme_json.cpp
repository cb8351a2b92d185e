#include "lib/logging/core/log_theme_json.h"

#include <string>

namespace direra::vexa {
namespace {
using Json = nlohmann::ordered_json;

const Json* member(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

const std::string& asString(const Json& value, const char* key) {
  if (!value.is_string()) {
    throw JsonTypeError(std::string("Expected a string for \"") + key + "\", got " + value.type_name());
  }
  return value.get_ref<const std::string&>();
}

void requireObject(const Json& value, const char* what) {
  if (!value.is_object()) {
    throw JsonTypeError(std::string("Expected an object for ") + what + ", got " + value.type_name());
  }
}

constexpr const char* kRoleKeys[] = {"timestampStyle", "loggerNameStyle", "levelStyle",     "messageStyle",
                                     "borderStyle",    "stackFrameStyle", "exceptionStyle", "hierarchyStyle"};

std::optional<LogStyle> LogThemeFields::*const kRoleFields[] = {
    &LogThemeFields::timestampStyle, &LogThemeFields::loggerNameStyle, &LogThemeFields::levelStyle,
    &LogThemeFields::messageStyle,   &LogThemeFields::borderStyle,     &LogThemeFields::stackFrameStyle,
    &LogThemeFields::exceptionStyle, &LogThemeFields::hierarchyStyle};

std::optional<LogStyle> readRoleStyle(const Json& theme, const char* key) {
  const Json* value = member(theme, key);
  if (!value) return std::nullopt;
  requireObject(*value, key);
  return deserializeStyle(*value);
}
}  // namespace

Json serializeStyle(const LogStyle& style) {
  Json out = Json::object();
  if (style.color) out["color"] = name(*style.color);
  if (style.backgroundColor) out["backgroundColor"] = name(*style.backgroundColor);
  if (style.bold) out["bold"] = *style.bold;
  if (style.dim) out["dim"] = *style.dim;
  if (style.italic) out["italic"] = *style.italic;
  if (style.inverse) out["inverse"] = *style.inverse;
  if (style.underline) out["underline"] = *style.underline;
  return out;
}

std::optional<LogStyle> deserializeStyle(const Json& json) {
  requireObject(json, "a style");
  if (json.empty()) return std::nullopt;
  LogStyle style;
  if (const Json* v = member(json, "color")) style.color = logColorByName(asString(*v, "color"));
  if (const Json* v = member(json, "backgroundColor")) {
    style.backgroundColor = logColorByName(asString(*v, "backgroundColor"));
  }
  const std::pair<const char*, std::optional<bool> LogStyle::*> flags[] = {
      {"bold", &LogStyle::bold}, {"dim", &LogStyle::dim}, {"italic", &LogStyle::italic},
      {"inverse", &LogStyle::inverse}, {"underline", &LogStyle::underline}};
  for (const auto& [key, field] : flags) {
    if (const Json* v = member(json, key)) {
      if (!v->is_boolean()) {
        throw JsonTypeError(std::string("Expected a boolean for \"") + key + "\", got " + v->type_name());
      }
      style.*field = v->get<bool>();
    }
  }
  return style;
}

Json serializeColorScheme(const LogColorScheme& scheme) {
  Json out = Json::object();
  out["trace"] = name(scheme.trace);
  out["debug"] = name(scheme.debug);
  out["info"] = name(scheme.info);
  out["warning"] = name(scheme.warning);
  out["error"] = name(scheme.error);
  return out;
}

LogColorScheme deserializeColorScheme(const Json& json) {
  requireObject(json, "a colour scheme");
  auto read = [&json](const char* key) {
    auto it = json.find(key);
    if (it == json.end()) throw JsonTypeError(std::string("Missing required key \"") + key + "\"");
    return logColorByName(asString(*it, key));
  };
  return LogColorScheme{read("trace"), read("debug"), read("info"), read("warning"), read("error")};
}

Json serializeTheme(const LogTheme& theme) {
  Json out = Json::object();
  out["brightness"] = name(theme.brightness);
  out["colorScheme"] = serializeColorScheme(theme.colorScheme);
  for (size_t i = 0; i < std::size(kRoleKeys); ++i) {
    const auto& style = theme.*kRoleFields[i];
    if (style) out[kRoleKeys[i]] = serializeStyle(*style);
  }
  return out;
}

std::shared_ptr<const LogTheme> deserializeTheme(const Json& json) {
  requireObject(json, "a theme");
  LogThemeFields fields;
  if (const Json* v = member(json, "brightness")) fields.brightness = logBrightnessByName(asString(*v, "brightness"));
  auto scheme = json.find("colorScheme");
  if (scheme == json.end()) throw JsonTypeError("Missing required key \"colorScheme\"");
  fields.colorScheme = deserializeColorScheme(*scheme);
  for (size_t i = 0; i < std::size(kRoleKeys); ++i) fields.*kRoleFields[i] = readRoleStyle(json, kRoleKeys[i]);
  if (!member(json, "exceptionStyle")) fields.exceptionStyle = readRoleStyle(json, "errorStyle");
  return std::make_shared<const LogTheme>(std::move(fields));
}

}  // namespace direra::vexa
