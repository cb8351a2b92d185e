#include "lib/logging/handler/document/binary_ansi_encoder.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/logging/core/log_style.h"
#include "lib/logging/handler/document/binary_ir.h"
#include "lib/logging/handler/document/log_tag.h"
#include "lib/logging/handler/document/styled_text.h"
#include "lib/logging/handler/layout/text_cleanup.h"
#include "lib/logging/handler/layout/text_width.h"
#include "platform/foundation/utf16.h"

namespace direra::vexa {
namespace {
using namespace binary_ir;
using Style = std::optional<LogStyle>;

std::string hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%x", value);
  return buffer;
}

Style styleOf(uint32_t code) { return code == 0 ? Style() : Style(logStyleFromBitmask(code)); }

std::string fillText(uint8_t byte) {
  std::string out;
  foundation::appendUtf8(out, byte);
  return out;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  while (true) {
    const size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// Split at single spaces, every word but the last getting its space back.
std::vector<std::string> wordsWithSpaces(std::string_view piece) {
  std::vector<std::string> words;
  const auto parts = split(piece, ' ');
  for (size_t i = 0; i < parts.size(); ++i) words.push_back(std::string(parts[i]) + (i + 1 < parts.size() ? " " : ""));
  return words;
}

std::string_view trimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

struct IndentEntry {
  enum Kind { string, box, decorated } kind;
  std::string text;  // string: the indent
  BoxBorderStyle border = BoxBorderStyle::none;
  Style style;
  StyledTextList runs;  // decorated: the gutter
  std::string value() const {
    switch (kind) {
      case string: return text;
      case box: return std::string(getChar(border, BoxBorderPosition::vertical)) + " ";
      case decorated: {
        std::string out;
        for (const auto& run : runs) out += run.text;
        return out;
      }
    }
    return {};
  }
};

struct DecoratedState {
  StyledTextList trailing;
  int trailingWidth = 0;
  bool repeatTrailing = false;
  bool alignTrailing = false;
  bool firstLine = true;
};

struct TableState {
  std::vector<int> widths;
  int current = -1;
  int cellStart = 0;
};

struct RowFiller {
  std::string fill;
  Style style;
};

struct WrappedSegment {
  std::vector<std::string> lines;
  std::string remainder;
};

WrappedSegment wrapSegmentText(std::string_view text, int offset, int width, bool noWrap) {
  WrappedSegment result;
  if (noWrap) {
    for (auto piece : split(text, '\n')) result.lines.emplace_back(piece);
    return result;
  }
  std::string current;
  int position = offset;
  const auto pieces = split(text, '\n');
  for (size_t p = 0; p < pieces.size(); ++p) {
    if (p > 0) {
      result.lines.push_back(std::move(current));
      current.clear();
      position = 0;
    }
    if (pieces[p].empty()) continue;
    for (std::string word : wordsWithSpaces(pieces[p])) {
      if (visualLength(word) <= width) {
        if (position > 0 && position + visualLength(trimRight(word), position) > width) {
          result.lines.push_back(std::move(current));
          current.clear();
          position = 0;
        }
        position += visualLength(word, position);
        current += word;
        continue;
      }
      if (!current.empty()) {
        result.lines.push_back(std::move(current));
        current.clear();
      } else if (position > 0) {
        result.lines.emplace_back();
      }
      position = 0;
      std::string_view rest = word;
      while (!rest.empty() && visualLength(rest) > width) {
        const size_t n = fittingPrefix(rest, 0, width);
        result.lines.emplace_back(rest.substr(0, n));
        rest.remove_prefix(n);
      }
      if (!rest.empty()) {
        current = std::string(rest);
        position = visualLength(rest);
      }
    }
  }
  result.remainder = std::move(current);
  return result;
}

class Renderer {
 public:
  Renderer(const uint8_t* ir, size_t byteCount, int width) : _ir(ir), _available(byteCount), _width(width) {}

  std::string run() {
    if (_available < 4) throw BinaryIRFormatError("Invalid Binary IR: totalLength (" + std::to_string(_available) +
                                                  ") is smaller than header size (16)");
    const uint32_t magic = read32(_ir);
    if (magic != kMagic) {
      throw BinaryIRFormatError("Invalid Binary IR magic: 0x" + hex(magic) + " (expected 0x" + hex(kMagic) + ")");
    }
    const uint32_t totalLength = _available >= kHeaderSize ? read32(_ir + 12) : 0;
    if (_available < kHeaderSize || totalLength < kHeaderSize) {
      throw BinaryIRFormatError("Invalid Binary IR: totalLength (" + std::to_string(totalLength) +
                                ") is smaller than header size (16)");
    }
    const uint32_t recordCount = read32(_ir + 8);
    // Lengths inside the IR are never trusted past the bytes that are really there.
    _end = std::min<size_t>(totalLength, _available);
    size_t offset = kHeaderSize;
    for (uint32_t processed = 0; processed < recordCount && fits(offset, 8);) {
      const auto next = record(offset, processed);
      if (!next) break;
      offset = *next;
    }
    if (_column > 0) closeLine();
    resetStyle();
    return std::move(_out);
  }

 private:
  // ---- Reading ----
  bool fits(size_t offset, size_t size) const { return offset <= _end && size <= _end - offset; }

  std::string decode(const uint8_t* p, size_t n, size_t offset) const {
    std::string_view text(reinterpret_cast<const char*>(p), n);
    if (!foundation::isValidUtf8(text)) {
      throw BinaryIRFormatError("Invalid UTF-8 in Binary IR text at offset " + std::to_string(offset));
    }
    return std::string(text);
  }

  // A text record at `offset`: its run and the offset after it, or none when it passes the end.
  std::optional<std::pair<StyledText, size_t>> textRecord(size_t offset) const {
    if (!fits(offset, 16) || _ir[offset] != text) return std::nullopt;
    const uint8_t* p = _ir + offset;
    const uint32_t n = read32(p + 12);
    if (!fits(offset, 16 + size_t{n})) return std::nullopt;
    StyledText run{decode(p + 16, n, offset + 16), static_cast<int>(read32(p + 4)), styleOf(read32(p + 8))};
    return std::make_pair(std::move(run), offset + align8(16 + size_t{n}));
  }

  // Entries of a map or metadata record, or none when one passes the end.
  std::optional<size_t> entries(size_t offset, uint32_t count, nlohmann::ordered_json* into) const {
    for (uint32_t i = 0; i < count; ++i) {
      if (!fits(offset, 8)) return std::nullopt;
      const uint8_t* p = _ir + offset;
      const size_t k = read16(p + 2);
      const size_t v = read32(p + 4);
      if (!fits(offset, 8 + k + v)) return std::nullopt;
      if (into) {
        (*into)[decode(p + 8, k, offset + 8)] = decode(p + 8 + k, v, offset + 8 + k);
      } else {
        decode(p + 8, k + v, offset + 8);
      }
      offset += align8(8 + k + v);
    }
    return offset;
  }

  // Handles one record; returns the offset of the next, or none to stop.
  std::optional<size_t> record(size_t offset, uint32_t& processed) {
    const uint8_t* p = _ir + offset;
    const uint8_t op = p[0];
    auto fixed = [&](size_t size) -> bool { return fits(offset, size); };
    switch (op) {
      case text: {
        auto run = textRecord(offset);
        if (!run) return std::nullopt;
        ++processed;
        if (!(run->first.tags & LogTag::terminalHidden)) renderText(run->first);
        return run->second;
      }
      case newline:
        ++processed;
        closeLine();
        return offset + 8;
      case boxStart:
        if (!fixed(16)) return std::nullopt;
        ++processed;
        boxOpen(static_cast<BoxBorderStyle>(std::min<uint8_t>(p[1], 3)), styleOf(read32(p + 8)));
        return offset + 16;
      case boxEnd:
        ++processed;
        boxClose();
        return offset + 8;
      case indentStart: {
        if (!fixed(16)) return std::nullopt;
        const uint32_t n = read32(p + 12);
        if (!fits(offset, 16 + size_t{n})) return std::nullopt;
        ++processed;
        _indents.push_back({.kind = IndentEntry::string, .text = decode(p + 16, n, offset + 16)});
        return offset + align8(16 + size_t{n});
      }
      case indentEnd:
        ++processed;
        removeInnermost([](const IndentEntry& e) { return e.kind == IndentEntry::string; });
        return offset + 8;
      case filler: {
        if (!fixed(16)) return std::nullopt;
        ++processed;
        ensureIndent();
        const uint32_t count = read32(p + 12);
        // A count from the IR is bounded by the width, so a hostile one cannot blow the output up.
        const int n = count != 0 ? static_cast<int>(std::min<uint32_t>(count, std::max(_width, 0)))
                                 : std::clamp(contentLimit() - _column, 0, std::max(_width, 0));
        applyStyle(styleOf(read32(p + 8)));
        writeRepeated(fillText(p[1]), n);
        _column += n;
        return offset + 16;
      }
      case map: {
        if (!fixed(16)) return std::nullopt;
        nlohmann::ordered_json data = nlohmann::ordered_json::object();
        auto next = entries(offset + 16, read32(p + 8), &data);
        if (!next) return std::nullopt;
        ++processed;
        renderJsonWrapped(data, static_cast<int>(read32(p + 4)));
        return next;
      }
      case decoratedStart: return decorated(offset, processed);
      case decoratedEnd:
        ++processed;
        if (!_decorations.empty()) _decorations.pop_back();
        removeInnermost([](const IndentEntry& e) { return e.kind != IndentEntry::box; });
        return offset + 8;
      case documentMetadata: {
        if (!fixed(16)) return std::nullopt;
        auto next = entries(offset + 16, read32(p + 8), nullptr);
        if (!next) return std::nullopt;
        ++processed;
        return next;
      }
      case align: {
        if (!fixed(16)) return std::nullopt;
        ++processed;
        ensureIndent();
        const int divisor = p[1] == 1 ? 4 : p[1] == 2 ? 2 : 0;
        if (divisor) {
          const int n = std::clamp((_width - _column) / divisor, 0, std::max(_width, 0));
          writeRepeated(" ", n);
          _column += n;
        }
        return offset + 16;
      }
      case tableStart: {
        if (!fixed(16)) return std::nullopt;
        const size_t columns = p[1];
        if (!fits(offset, 16 + 2 * columns)) return std::nullopt;
        ++processed;
        TableState table;
        for (size_t i = 0; i < columns; ++i) table.widths.push_back(read16(p + 16 + 2 * i));
        _tables.push_back(std::move(table));
        return offset + align8(16 + 2 * columns);
      }
      case tableEnd:
        ++processed;
        if (!_tables.empty()) _tables.pop_back();
        return offset + 8;
      case cellStart:
        if (!fixed(16)) return std::nullopt;
        ++processed;
        if (!_tables.empty()) {
          ++_tables.back().current;
          _tables.back().cellStart = _column;
        }
        return offset + 16;
      case cellEnd:
        ++processed;
        if (!_tables.empty()) {
          const TableState& table = _tables.back();
          if (table.current >= 0 && static_cast<size_t>(table.current) < table.widths.size()) {
            const int cellWidth = std::min(table.widths[table.current], std::max(_width, 0));
            const int pad = cellWidth - (_column - table.cellStart);
            if (pad > 0) {
              writeRepeated(" ", pad);
              _column += pad;
            }
          }
          _out += "  ";
          _column += 2;
        }
        return offset + 8;
      case reserved19:
        ++processed;
        return offset + 8;
      case tableRowEnd:
        if (!fixed(16)) return std::nullopt;
        ++processed;
        if (!_tables.empty()) _tables.back().current = -1;
        return offset + 16;
      case lineBreak:
        ++processed;
        closeLine();
        return offset + 8;
      case rowStart:
        if (!fixed(16)) return std::nullopt;
        ++processed;
        _rowFillers.push_back({fillText(p[1]), styleOf(read32(p + 8))});
        return offset + 16;
      case rowEnd:
        ++processed;
        closeLine();
        if (!_rowFillers.empty()) _rowFillers.pop_back();
        return offset + 8;
      default:
        throw BinaryIRFormatError("Unrecognized or unsupported Binary IR opcode: 0x" + hex(op) + " at offset " +
                                  std::to_string(offset));
    }
  }

  // ---- Derived values ----
  int boxCount() const {
    return static_cast<int>(std::count_if(_indents.begin(), _indents.end(),
                                          [](const IndentEntry& e) { return e.kind == IndentEntry::box; }));
  }
  int trailingWidths() const {
    int sum = 0;
    for (const auto& d : _decorations) sum += d.trailingWidth;
    return sum;
  }
  int contentLimit() const { return _width - 2 * boxCount() - trailingWidths(); }
  // Spaces for the table columns before the current one; bounded by the width, as the IR's widths are not trusted.
  int tableIndent() const {
    if (_tables.empty()) return 0;
    const TableState& table = _tables.back();
    long sum = 0;
    for (int i = 0; i < table.current && static_cast<size_t>(i) < table.widths.size(); ++i) {
      sum += table.widths[i] + 2;
    }
    return static_cast<int>(std::min<long>(sum, std::max(_width, 0)));
  }
  int indentWidth() const {
    std::string full;
    for (const auto& e : _indents) full += e.value();
    return visualLength(full) + tableIndent();
  }
  const RowFiller* rowFiller() const { return _rowFillers.empty() ? nullptr : &_rowFillers.back(); }
  const IndentEntry* innermostBox() const {
    for (auto it = _indents.rbegin(); it != _indents.rend(); ++it) {
      if (it->kind == IndentEntry::box) return &*it;
    }
    return nullptr;
  }
  template <typename Pred>
  void removeInnermost(Pred pred) {
    for (auto it = _indents.rbegin(); it != _indents.rend(); ++it) {
      if (pred(*it)) {
        _indents.erase(std::next(it).base());
        return;
      }
    }
  }

  // ---- Writing ----
  void writeRepeated(std::string_view piece, int count) {
    for (int i = 0; i < count; ++i) _out += piece;
  }

  void applyStyle(const Style& style) {
    if (style == _active) return;
    resetStyle();
    if (!style) return;
    const std::string sequence = sgrSequence(*style);
    if (sequence.empty()) return;
    _out += sequence;
    _active = style;
  }
  void resetStyle() {
    if (!_active) return;
    _out += kAnsiReset;
    _active.reset();
  }

  void ensureIndent() {
    if (_column != 0) return;
    for (const auto& e : _indents) {
      switch (e.kind) {
        case IndentEntry::string:
          if (!e.text.empty()) {
            applyStyle(std::nullopt);
            _out += e.text;
          }
          break;
        case IndentEntry::box:
          applyStyle(e.style);
          _out += getChar(e.border, BoxBorderPosition::vertical);
          applyStyle(e.style);
          _out += ' ';
          break;
        case IndentEntry::decorated:
          for (const auto& run : e.runs) {
            if (run.text.empty()) continue;
            applyStyle(run.style);
            _out += run.text;
          }
          break;
      }
    }
    if (const int spaces = tableIndent(); spaces > 0) {
      applyStyle(std::nullopt);
      writeRepeated(" ", spaces);
    }
    _column = indentWidth();
  }

  void writeContentText(std::string_view text) {
    if (boxCount() == 0 || text.find('\t') == std::string_view::npos) {
      _out += text;
      return;
    }
    int column = _column;
    forEachCluster(text, [&](std::string_view cluster) {
      const int w = clusterWidth(cluster, column);
      if (cluster == "\t") {
        writeRepeated(" ", w);
      } else {
        _out += cluster;
      }
      column += w;
    });
  }

  // Writes text in a style and advances the column by its width.
  void put(std::string_view text, const Style& style) {
    applyStyle(style);
    _out += text;
    _column += visualLength(text, _column);
  }

  void closeLine() {
    const RowFiller* filler = rowFiller();
    const int boxes = boxCount();
    if (filler && contentLimit() - _column > 0) {
      const int n = contentLimit() - _column;
      applyStyle(filler->style);
      writeRepeated(filler->fill, n);
      _column += n;
    }
    for (size_t i = _decorations.size(); i-- > 0;) {
      DecoratedState& d = _decorations[i];
      const bool first = d.firstLine;
      d.firstLine = false;
      if (d.alignTrailing) {
        int outside = 0;
        for (size_t j = 0; j <= i; ++j) outside += _decorations[j].trailingWidth;
        const int pad = _width - 2 * boxes - _column - outside;
        if (pad >= 1) {
          padWith(filler, pad, true);
          _column += pad;
        }
      }
      if ((first || d.repeatTrailing) && !d.trailing.empty()) {
        for (const auto& run : d.trailing) put(run.text, run.style);
      } else if (d.trailingWidth > 0) {
        padWith(filler, d.trailingWidth, false);
        _column += d.trailingWidth;
      }
    }
    if (boxes > 0) {
      ensureIndent();
      const int pad = std::clamp(_width - 2 * boxes - _column, 0, std::max(_width, 0));
      if (pad > 0) {
        padWith(filler, pad, true);
        _column += pad;
      }
      for (auto it = _indents.rbegin(); it != _indents.rend(); ++it) {
        if (it->kind != IndentEntry::box) continue;
        applyStyle(it->style);
        _out += ' ';
        applyStyle(it->style);
        _out += getChar(it->border, BoxBorderPosition::vertical);
        _column += 2;
      }
    }
    resetStyle();
    _out += '\n';
    _column = 0;
  }

  // The row filler's character in its style, else spaces (in the innermost box's style when `boxStyled`).
  void padWith(const RowFiller* filler, int count, bool boxStyled) {
    if (filler) {
      applyStyle(filler->style);
      writeRepeated(filler->fill, count);
      return;
    }
    const IndentEntry* box = boxStyled ? innermostBox() : nullptr;
    applyStyle(box ? box->style : std::nullopt);
    writeRepeated(" ", count);
  }

  void borderLine(BoxBorderStyle border, const Style& style, BoxBorderPosition position) {
    applyStyle(style);
    _out += getCorner(border, position, BoxBorderCorner::left);
    writeRepeated(getChar(border, BoxBorderPosition::horizontal), std::clamp(_width - _column - 2, 0, 1000));
    _out += getCorner(border, position, BoxBorderCorner::right);
    resetStyle();
    _out += '\n';
    _column = 0;
  }

  void boxOpen(BoxBorderStyle border, const Style& style) {
    ensureIndent();
    borderLine(border, style, BoxBorderPosition::top);
    _indents.push_back({.kind = IndentEntry::box, .border = border, .style = style});
  }

  void boxClose() {
    const IndentEntry* box = innermostBox();
    if (!box) return;
    if (_column > 0) closeLine();
    const IndentEntry closed = *box;
    removeInnermost([](const IndentEntry& e) { return e.kind == IndentEntry::box; });
    ensureIndent();
    borderLine(closed.border, closed.style, BoxBorderPosition::bottom);
  }

  void renderText(const StyledText& run) {
    const std::string text = resolveFileUris(run.text);
    const int indent = _column == 0 ? indentWidth() : 0;
    const int start = _column > 0 ? _column : indent;
    const int end = start + visualLength(text, start);
    if ((run.tags & LogTag::noWrap) || end <= contentLimit()) {
      const auto pieces = split(text, '\n');
      for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) closeLine();
        ensureIndent();
        if (pieces[i].empty()) continue;
        applyStyle(run.style);
        writeContentText(pieces[i]);
        _column += visualLength(pieces[i], _column);
      }
      return;
    }
    const int I = indentWidth();
    const auto wrapped = wrapSegmentText(text, std::max(0, _column - I), std::max(0, contentLimit() - I), false);
    for (const auto& line : wrapped.lines) {
      ensureIndent();
      const std::string_view kept = trimRight(line);
      if (!kept.empty()) put(kept, run.style);
      closeLine();
    }
    if (!wrapped.remainder.empty()) {
      ensureIndent();
      put(wrapped.remainder, run.style);
    }
  }

  std::optional<size_t> decorated(size_t offset, uint32_t& processed) {
    if (!fits(offset, 24)) return std::nullopt;
    const uint8_t* p = _ir + offset;
    const int lw = p[1];
    const int tw = p[2];
    const bool repeatLeading = p[3] & 1;
    const bool repeatTrailing = p[3] & 2;
    const bool alignTrailing = p[3] & 4;
    const uint32_t kind = read32(p + 8);
    const uint32_t leadingCount = read32(p + 12);
    const uint32_t trailingCount = read32(p + 16);
    // Read every run first: a record past the end stops here, before anything of this one is rendered.
    size_t next = offset + 24;
    StyledTextList leading, trailing;
    for (uint64_t i = 0; i < uint64_t{leadingCount} + trailingCount; ++i) {
      auto run = textRecord(next);
      if (!run) return std::nullopt;
      (i < leadingCount ? leading : trailing).push_back(std::move(run->first));
      next = run->second;
    }
    processed += 1 + leadingCount + trailingCount;

    const int boxes = boxCount();
    ensureIndent();
    const bool narrow = _width - 2 * boxes - trailingWidths() - tw - _column - lw <= 11 && !repeatLeading &&
                        !leading.empty();
    const int leadingStart = _column;
    if (!narrow) {
      for (const auto& run : leading) put(run.text, run.style);
    }
    if (narrow) {
      _decorations.push_back({});
    } else {
      _decorations.push_back({std::move(trailing), tw, repeatTrailing, alignTrailing, true});
    }
    if (narrow) {
      narrowHeader(leading, boxes);
      _indents.push_back({.kind = IndentEntry::string});
      return next;
    }
    const int taken = _column - leadingStart;
    if (taken < lw) {
      writeRepeated(" ", lw - taken);
      _column += lw - taken;
    }
    IndentEntry gutter{.kind = IndentEntry::decorated};
    if (repeatLeading) {
      gutter.runs = leading;
      int width = 0;
      for (const auto& run : leading) width += visualLength(run.text, width);
      if (width < lw) gutter.runs.push_back({std::string(lw - width, ' ')});
    } else if (kind == 1 || kind == 2) {
      gutter.runs.push_back({std::string(lw, '_')});
    } else if (kind == 4 && lw > 0) {
      gutter.runs.push_back({"│" + std::string(lw - 1, ' ')});
    } else {
      gutter.runs.push_back({std::string(lw, ' ')});
    }
    _indents.push_back(std::move(gutter));
    return next;
  }

  void narrowHeader(const StyledTextList& leading, int boxes) {
    for (const auto& run : leading) {
      const std::string text = resolveFileUris(run.text);
      const auto pieces = split(text, '\n');
      for (size_t p = 0; p < pieces.size(); ++p) {
        if (p > 0) closeLine();
        if (pieces[p].empty()) continue;
        const auto words = split(pieces[p], ' ');
        for (size_t w = 0; w < words.size(); ++w) {
          const int available = _width - 2 * boxes - trailingWidths();
          std::string_view word = words[w];
          if (_column + visualLength(word, _column) > available && _column > indentWidth()) closeLine();
          ensureIndent();
          while (!word.empty() && visualLength(word, _column) > std::max(1, available - _column)) {
            const size_t n = fittingPrefix(word, _column, std::max(1, available - _column));
            put(word.substr(0, n), run.style);
            word.remove_prefix(n);
            closeLine();
            ensureIndent();
          }
          if (!word.empty()) put(word, run.style);
          if (w + 1 < words.size()) {
            if (_column + 1 + visualLength(words[w + 1], _column + 1) <= available) {
              put(" ", run.style);
            } else {
              closeLine();
            }
          }
        }
      }
    }
    closeLine();
  }

  void renderJsonWrapped(const nlohmann::ordered_json& data, int tags) {
    const std::string json = data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (tags & LogTag::noWrap) {
      ensureIndent();
      applyStyle(std::nullopt);
      _out += json;
      _column += visualLength(stripSgr(json), _column);
      closeLine();
      return;
    }
    std::vector<std::string> pending;
    auto flush = [&] {
      if (!pending.empty()) {
        std::string& last = pending.back();
        const size_t kept = trimRight(last).size();
        _column -= static_cast<int>(last.size() - kept);
        last.resize(kept);
      }
      for (const auto& run : pending) {
        if (run.empty()) continue;
        applyStyle(std::nullopt);
        _out += run;
      }
      pending.clear();
    };
    auto add = [&](std::string_view run) {
      pending.emplace_back(run);
      _column += visualLength(run, _column);
    };
    const auto pieces = split(json, '\n');
    for (size_t p = 0; p < pieces.size(); ++p) {
      if (p > 0) {
        flush();
        closeLine();
      }
      if (pieces[p].empty()) continue;
      for (const std::string& word : wordsWithSpaces(pieces[p])) {
        const int L = contentLimit();
        if (_column + visualLength(trimRight(word), _column) > L && _column > indentWidth()) {
          flush();
          closeLine();
          ensureIndent();
        }
        ensureIndent();
        const int I = indentWidth();
        if (visualLength(word) > L - I) {
          if (_column > I) {
            flush();
            closeLine();
            ensureIndent();
          }
          std::string_view rest = word;
          while (!rest.empty()) {
            const int room = std::max(1, contentLimit() - _column);
            if (visualLength(rest, _column) <= room) {
              add(rest);
              break;
            }
            const size_t n = fittingPrefix(rest, _column, room);
            add(rest.substr(0, n));
            rest.remove_prefix(n);
            flush();
            closeLine();
            ensureIndent();
          }
        } else {
          add(word);
        }
      }
    }
    flush();
    closeLine();
  }

  const uint8_t* _ir;
  size_t _available;
  size_t _end = 0;
  int _width;
  std::string _out;
  int _column = 0;
  Style _active;
  std::vector<IndentEntry> _indents;
  std::vector<TableState> _tables;
  std::vector<DecoratedState> _decorations;
  std::vector<RowFiller> _rowFillers;
};
}  // namespace

std::string BinaryAnsiEncoder::encode(const uint8_t* address, size_t byteCount, int width) {
  if (!address) byteCount = 0;
  return Renderer(address, byteCount, width).run();
}

}  // namespace direra::vexa
