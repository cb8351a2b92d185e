// The fonts that text is shaped with: a private fontconfig set made only of the bundled font files in
// assets/fonts/, so text metrics are the same on every machine whatever fonts it has installed.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

typedef struct _FcConfig FcConfig;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _cairo_font_options cairo_font_options_t;

namespace ui {

class FontRegistry {
 public:
  // The family used when a style names none: the app's own text face.
  static constexpr std::string_view kDefaultFamily = "Rubik";
  // Tried, in order, for characters the requested families lack.
  static constexpr std::string_view kFallbackFamilies = "Noto Color Emoji,DejaVu Sans";

  // The process-wide registry over fontsDirectory(), created on first use.
  static FontRegistry& instance();

  // $DIRERA_ASSETS_DIR/fonts when that variable is set, otherwise assets/fonts/ of the source tree.
  static std::filesystem::path fontsDirectory();

  // Loads every .ttf/.otf/.ttc file of the directory. Must outlive the paragraphs built with it. When none is found the registry falls back to the
  // machine's fontconfig set (so text still shows) and says so once on stderr; isBundled() is then false.
  explicit FontRegistry(const std::filesystem::path& fontsDir);
  ~FontRegistry();
  FontRegistry(const FontRegistry&) = delete;
  FontRegistry& operator=(const FontRegistry&) = delete;

  bool isBundled() const { return _bundled; }
  const std::filesystem::path& directory() const { return _directory; }

  // Adds one font file (a font the app loads at run time). False when the file is not a font.
  bool addFontFile(const std::filesystem::path& file);

  // Family names known to the private set, sorted.
  std::vector<std::string> families() const;
  bool hasFamily(std::string_view family) const;

  // Another name for a family (the app's styles name the handwriting face by its own name).
  void addAlias(std::string alias, std::string family);
  // The family an alias stands for; other names come back unchanged.
  std::string resolveFamily(std::string_view family) const;
  // A pango family list: the requested families (aliases resolved), then the default and fallbacks.
  std::string familyList(std::string_view family, const std::vector<std::string>& fallback = {}) const;

  // A new pango context over the private fonts, with hinting and glyph position rounding off so that
  // advances do not depend on the device pixel ratio. The caller unrefs it.
  PangoContext* createContext() const;
  // One shared context per base direction (created on first use; owned by the registry). Layouts made
  // from it must not change it.
  PangoContext* sharedContext(bool rightToLeft) const;
  PangoFontMap* fontMap() const { return _fontMap; }
  const cairo_font_options_t* fontOptions() const { return _fontOptions; }

  // Pango's font maps are not thread-safe: hold this while laying out or painting text.
  std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(_mutex); }

 private:
  std::filesystem::path _directory;
  bool _bundled = false;
  FcConfig* _config = nullptr;
  PangoFontMap* _fontMap = nullptr;
  cairo_font_options_t* _fontOptions = nullptr;
  mutable PangoContext* _contexts[2] = {nullptr, nullptr};
  std::map<std::string, std::string, std::less<>> _aliases;
  mutable std::recursive_mutex _mutex;
};

}  // namespace ui
