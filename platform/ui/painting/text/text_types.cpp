#include "platform/ui/painting/text/text_types.h"

#include "platform/foundation/utf16.h"

namespace ui {

std::string TextRange::textBefore(std::string_view text) const { return utf16Substring(text, 0, start); }
std::string TextRange::textAfter(std::string_view text) const { return utf16Substring(text, end); }
std::string TextRange::textInside(std::string_view text) const { return utf16Substring(text, start, end); }

}  // namespace ui
