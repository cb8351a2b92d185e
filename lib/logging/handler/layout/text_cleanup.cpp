#include "lib/logging/handler/layout/text_cleanup.h"

#include <unistd.h>

#include <climits>
#include <optional>

#include "platform/foundation/utf16.h"

namespace direra::vexa {
namespace {
bool dropped(char32_t c) {
  return c <= 0x08 || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1A) || (c >= 0x1C && c <= 0x1F) ||
         (c >= 0x7F && c <= 0x84) || (c >= 0x86 && c <= 0x9F) || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
bool lineBreak(char32_t c) { return c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029; }

size_t sgrAt(std::string_view text, size_t i) {
  if (i + 1 >= text.size() || text[i + 1] != '[') return 0;
  size_t j = i + 2;
  while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == ';')) ++j;
  return j < text.size() && text[j] == 'm' ? j + 1 - i : 0;
}

bool isUriEnd(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ')';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The file path of a "file:///..." URI, or none when it cannot be read as one.
std::optional<std::string> filePath(std::string_view uri) {
  std::string_view encoded = uri.substr(7);  // keeps the path's leading "/"
  if (encoded.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  std::string path;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      path += encoded[i];
      continue;
    }
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int hi = hexValue(encoded[i + 1]);
    const int lo = hexValue(encoded[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    path += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  if (!foundation::isValidUtf8(path)) return std::nullopt;
  return path;
}

std::string shorten(std::string_view uri, const std::string& cwd) {
  const auto path = filePath(uri);
  if (!path) return std::string(uri);
  if (!cwd.empty()) {
    const std::string prefix = cwd.back() == '/' ? cwd : cwd + "/";
    if (path->size() > prefix.size() && path->compare(0, prefix.size(), prefix) == 0) {
      return path->substr(prefix.size());
    }
  }
  const size_t package = path->find("vexa");
  if (package != std::string::npos) return path->substr(std::min(path->size(), package + 5));
  return std::string(uri);
}
}  // namespace

std::string sanitizeControlCharacters(std::string_view text, bool allowSgr, bool keep) {
  if (keep) return std::string(text);
  std::string out;
  out.reserve(text.size());
  bool changed = false;
  for (size_t i = 0; i < text.size();) {
    const auto [c, length] = foundation::decodeUtf8At(text, i);
    if (c == '\t' || c == '\n') {
      out += static_cast<char>(c);
    } else if (c == 0x1B) {
      const size_t sgr = allowSgr ? sgrAt(text, i) : 0;
      if (sgr) {
        out.append(text.substr(i, sgr));
        i += sgr;
        continue;
      }
      out += "^[";
      changed = true;
    } else if (c == 0x0D && i + 1 < text.size() && text[i + 1] == '\n') {
      changed = true;  // the line feed that follows makes the break
    } else if (lineBreak(c)) {
      out += '\n';
      changed = true;
    } else if (dropped(c)) {
      changed = true;
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return changed ? out : std::string(text);
}

std::string resolveFileUris(std::string_view text) {
  constexpr std::string_view kScheme = "file:///";
  size_t found = text.find(kScheme);
  if (found == std::string_view::npos) return std::string(text);
  std::string cwd;
  if (char buffer[PATH_MAX]; ::getcwd(buffer, sizeof buffer)) cwd = buffer;
  std::string out;
  size_t from = 0;
  while (found != std::string_view::npos) {
    size_t end = found + kScheme.size();
    while (end < text.size() && !isUriEnd(text[end])) ++end;
    out.append(text.substr(from, found - from));
    // "file:///" alone is no match: the pattern needs one more character.
    if (end == found + kScheme.size()) {
      out.append(kScheme);
    } else {
      out += shorten(text.substr(found, end - found), cwd);
    }
    from = end;
    found = text.find(kScheme, from);
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace direra::vexa
