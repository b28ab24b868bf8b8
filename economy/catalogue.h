// The premium pieces of each theme's studio as its scene shows them: every
// gem-locked item with the price on its tag, read from the built scene, so the
// report's prices are the game's own.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace bride::economy {

struct PremiumItem {
  std::string theme;     // theme id
  std::string category;  // the item panel's name ("Dress_Panel")
  std::string item;      // the item button's name ("Dress_2")
  int price = 0;
};

// Opens the theme's scene in `engine` (a fresh one, on a store of no unlocks)
// and lists its gem-locked items in panel order.
std::vector<PremiumItem> premiumItems(Engine& engine, const std::string& theme);

}  // namespace bride::economy
