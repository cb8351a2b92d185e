#include "lib/logging/time/offset_literals.h"

#include <cstdint>

namespace direra {

std::string formatOffset(rt::Duration offset) {
  // On the logging path for every record, so built by hand rather than with printf.
  const int64_t minutes = offset.inMinutes();  // whole minutes, truncated toward zero
  const int64_t absMinutes = minutes < 0 ? -minutes : minutes;
  const int64_t hours = absMinutes / 60, withinHour = absMinutes % 60;
  std::string text(1, offset.isNegative() ? '-' : '+');
  if (hours < 10) text.push_back('0');
  text += std::to_string(hours);
  text.push_back(':');
  text.push_back(static_cast<char>('0' + withinHour / 10));
  text.push_back(static_cast<char>('0' + withinHour % 10));
  return text;
}

std::string iso8601OffsetText(rt::Duration offset) {
  if (offset.inMinutes() == 0) return "Z";
  return formatOffset(offset);
}

std::string rfc2822OffsetText(rt::Duration offset) {
  std::string text = formatOffset(offset);
  std::erase(text, ':');
  return text;
}

}  // namespace direra
