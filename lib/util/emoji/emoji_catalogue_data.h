// The raw rows of the generated emoji catalogue; read through lib/util/emoji/emoji_catalogue.h.
#pragma once

#include <cstddef>

#include "lib/util/emoji/emoji_groups.h"

namespace direra {

struct EmojiData {
  const char* name;
  const char* character;
  const char* shortName;
  const char* keywords;  // joined with "|"
  EmojiGroup group;
  EmojiSubgroup subgroup;
};

extern const EmojiData kEmojiCatalogueData[];
extern const size_t kEmojiCatalogueSize;

}  // namespace direra
