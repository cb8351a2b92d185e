#include "platform/runtime/duration.h"

#include <cstdio>
#include <ostream>

namespace rt {

std::string Duration::toString() const {
  // Negate in unsigned space so the most negative value does not overflow.
  uint64_t us = _us < 0 ? uint64_t(0) - uint64_t(_us) : uint64_t(_us);
  uint64_t hours = us / 3600000000ULL;
  uint64_t minutes = us / 60000000ULL % 60;
  uint64_t seconds = us / 1000000ULL % 60;
  uint64_t micros = us % 1000000ULL;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%llu:%02llu:%02llu.%06llu", _us < 0 ? "-" : "", (unsigned long long)hours,
                (unsigned long long)minutes, (unsigned long long)seconds, (unsigned long long)micros);
  return buf;
}

void PrintTo(const Duration& value, std::ostream* os) { *os << value.toString(); }

}  // namespace rt
