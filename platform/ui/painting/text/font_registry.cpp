#include "platform/ui/painting/text/font_registry.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#ifndef DIRERA_SOURCE_DIR
#define DIRERA_SOURCE_DIR "."
#endif

namespace ui {

namespace {
// The colour emoji font holds bitmaps of one size; fontconfig scales them to the requested size only
// when told to (the machine's configuration does this; the private one must say it itself).
constexpr const char* kScaleBitmapFonts = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix>
          <name>pixelsizefixupfactor</name> <double>0</double>
          <double>0</double> <name>pixelsizefixupfactor</name>
        </matrix>
      </times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
</fontconfig>
)";

bool isFontFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}
}  // namespace

FontRegistry& FontRegistry::instance() {
  // Never destroyed: paragraphs held by other static objects may still release their fonts at exit.
  static FontRegistry* registry = new FontRegistry(fontsDirectory());
  return *registry;
}

std::filesystem::path FontRegistry::fontsDirectory() {
  if (const char* assets = std::getenv("DIRERA_ASSETS_DIR"); assets && *assets) {
    return std::filesystem::path(assets) / "fonts";
  }
  return std::filesystem::path(DIRERA_SOURCE_DIR) / "assets" / "fonts";
}

FontRegistry::FontRegistry(const std::filesystem::path& fontsDir) : _directory(fontsDir) {
  FcInit();
  _config = FcConfigCreate();
  FcConfigParseAndLoadFromMemory(_config, reinterpret_cast<const FcChar8*>(kScaleBitmapFonts), FcTrue);
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(fontsDir, ec)) {
    if (entry.is_regular_file() && isFontFile(entry.path())) files.push_back(entry.path());
  }
  // Sorted so that the set, and any tie between faces, is the same on every machine.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    // Files are added one by one rather than as a directory: that scans them without a fontconfig
    // cache, so nothing is written outside the tree and no stale cache can change the set.
    if (FcConfigAppFontAddFile(_config, reinterpret_cast<const FcChar8*>(f.c_str()))) _bundled = true;
  }
  if (!_bundled) {
    std::fprintf(stderr,
                 "ui::FontRegistry: no font files in %s (run scripts/install_fonts.sh); using the system fonts, "
                 "so text metrics will differ between machines\n",
                 fontsDir.c_str());
    FcConfigDestroy(_config);
    _config = FcInitLoadConfigAndFonts();
  }

  _fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(_fontMap), _config);

  // Unhinted outlines and unhinted metrics: advances are the font's own, at any scale.
  _fontOptions = cairo_font_options_create();
  cairo_font_options_set_hint_style(_fontOptions, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(_fontOptions, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(_fontOptions, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_subpixel_order(_fontOptions, CAIRO_SUBPIXEL_ORDER_DEFAULT);

  // The app's styles name its handwriting family by its own name.
  addAlias("VidUzer", "Shantell Sans");
}

FontRegistry::~FontRegistry() {
  for (auto* c : _contexts) {
    if (c) g_object_unref(c);
  }
  if (_fontMap) g_object_unref(_fontMap);
  if (_fontOptions) cairo_font_options_destroy(_fontOptions);
  if (_config) FcConfigDestroy(_config);
}

bool FontRegistry::addFontFile(const std::filesystem::path& file) {
  auto guard = lock();
  if (!FcConfigAppFontAddFile(_config, reinterpret_cast<const FcChar8*>(file.c_str()))) return false;
  pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(_fontMap));
  return true;
}

std::vector<std::string> FontRegistry::families() const {
  auto guard = lock();
  std::set<std::string> names;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(_config, pattern, objects);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    // Only the first (English) name: the others are localised or style-qualified duplicates.
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
      names.insert(reinterpret_cast<const char*>(family));
    }
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return {names.begin(), names.end()};
}

bool FontRegistry::hasFamily(std::string_view family) const {
  auto all = families();
  std::string resolved = resolveFamily(family);
  return std::any_of(all.begin(), all.end(), [&](const std::string& f) {
    return f.size() == resolved.size() && std::equal(f.begin(), f.end(), resolved.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  });
}

void FontRegistry::addAlias(std::string alias, std::string family) {
  auto guard = lock();
  _aliases[std::move(alias)] = std::move(family);
}

std::string FontRegistry::resolveFamily(std::string_view family) const {
  auto guard = lock();
  auto it = _aliases.find(family);
  return it == _aliases.end() ? std::string(family) : it->second;
}

std::string FontRegistry::familyList(std::string_view family, const std::vector<std::string>& fallback) const {
  std::string list;
  auto add = [&](std::string_view name) {
    if (name.empty()) return;
    if (!list.empty()) list += ',';
    list += name;
  };
  std::string first = family.empty() ? std::string(kDefaultFamily) : resolveFamily(family);
  add(first);
  for (const auto& f : fallback) add(resolveFamily(f));
  // Characters the requested faces lack come from the app's face, then emoji, then DejaVu.
  if (first != kDefaultFamily) add(kDefaultFamily);
  add(kFallbackFamilies);
  return list;
}

PangoContext* FontRegistry::createContext() const {
  auto guard = lock();
  PangoContext* context = pango_font_map_create_context(_fontMap);
  pango_cairo_context_set_font_options(context, _fontOptions);
  // Sizes are given in logical pixels (absolute sizes), so the resolution only matters for point sizes.
  pango_cairo_context_set_resolution(context, 96.0);
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

PangoContext* FontRegistry::sharedContext(bool rightToLeft) const {
  auto guard = lock();
  PangoContext*& context = _contexts[rightToLeft ? 1 : 0];
  if (!context) {
    context = createContext();
    pango_context_set_base_dir(context, rightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  }
  return context;
}

}  // namespace ui
