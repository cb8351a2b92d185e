// The painting benchmarks' screen: 500 rounded cards of a few sizes and colours scattered over a 375 × 812 screen
// (a deterministic sequence, no RNG), and the words of their 200 texts.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ui/painting/color.h"
#include "platform/ui/painting/geometry.h"

namespace bench {

constexpr ui::Size kCardScreen(375, 812);

struct CardPlace {
  ui::Rect rect;
  ui::Color color;
};

inline std::vector<CardPlace> cardLayout() {
  const ui::Size sizes[] = {{343, 72}, {160, 96}, {104, 104}, {72, 40}, {240, 56}};
  const ui::Color colors[] = {ui::Color(0xFFFFFFFF), ui::Color(0xFFFFF3E0), ui::Color(0xFFE3F2FD), ui::Color(0xFFE8F5E9)};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  std::vector<CardPlace> cards;
  for (int i = 0; i < 500; ++i) {
    ui::Size sz = sizes[i % 5];
    double x = 16 + next() * (kCardScreen.width - 32 - sz.width);
    double y = next() * (kCardScreen.height - sz.height);
    cards.push_back({ui::Rect::fromLTWH(std::round(x), std::round(y), sz.width, sz.height), colors[i % 4]});
  }
  return cards;
}

inline const char* const kCardWords[] = {"Drink a glass of water", "Stretch for 5 minutes", "Journal", "Energy +12",
                                         "Take a walk outside", "Breathe 🙂", "Streak: 14 days", "Call a friend"};

}  // namespace bench
