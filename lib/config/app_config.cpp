#include "lib/config/app_config.h"

#include <cctype>
#include <system_error>

#include "platform/os/atomic_file.h"

namespace direra {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool isValidKey(std::string_view key) {
  if (key.empty()) return false;
  if (!(std::isalpha(static_cast<unsigned char>(key[0])) || key[0] == '_')) return false;
  for (char c : key) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  }
  return true;
}

// Reads a quoted value starting at raw[0] (the quote); returns none when the closing quote is missing.
std::optional<std::string> readQuoted(std::string_view raw, std::string_view& rest) {
  const char quote = raw[0];
  std::string out;
  for (size_t i = 1; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == quote) {
      rest = raw.substr(i + 1);
      return out;
    }
    if (quote == '"' && c == '\\' && i + 1 < raw.size()) {
      char next = raw[++i];
      switch (next) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default: out += next; break;  // \" \\ and anything else: the character itself
      }
      continue;
    }
    out += c;
  }
  return std::nullopt;
}

}  // namespace

EnvironmentConfig EnvironmentConfig::parse(std::string_view text) {
  EnvironmentConfig config;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // a byte-order mark
    line = trim(line);
    if (line.empty() || line.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    if (line.starts_with("export ")) line = trim(line.substr(7));
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      config._problems.push_back({lineNumber, "no '=' on the line"});
    } else {
      std::string_view key = trim(line.substr(0, eq));
      std::string_view raw = trim(line.substr(eq + 1));
      if (!isValidKey(key)) {
        config._problems.push_back({lineNumber, "not a valid key name"});
      } else if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
        std::string_view rest;
        auto value = readQuoted(raw, rest);
        rest = trim(rest);
        if (!value || !(rest.empty() || rest.front() == '#')) {
          config._problems.push_back({lineNumber, "unterminated or malformed quoted value of " + std::string(key)});
        } else {
          config._values.insert_or_assign(std::string(key), std::move(*value));
        }
      } else {
        size_t comment = raw.find(" #");
        if (comment != std::string_view::npos) raw = trim(raw.substr(0, comment));
        config._values.insert_or_assign(std::string(key), std::string(raw));
      }
    }
    if (end == text.size()) break;
  }
  return config;
}

EnvironmentConfig EnvironmentConfig::fromFile(const std::filesystem::path& file) {
  // A folder, or a read that fails part-way, is not an empty file: the keys it may hold would go unnoticed.
  std::string reason;
  try {
    if (auto text = os::readFileIfExists(file)) return parse(*text);
    reason = "does not exist";
  } catch (const std::system_error& e) {
    reason = e.code().message();
  }
  EnvironmentConfig config;
  config._problems.push_back({0, "the environment file " + file.string() + " could not be read (" + reason + ")"});
  return config;
}

std::optional<std::string> EnvironmentConfig::get(std::string_view key) const {
  auto it = _values.find(key);
  if (it == _values.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

}  // namespace direra
