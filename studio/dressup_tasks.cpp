// Velmora_Dressup (studio/velmora_dressup.h) and the daily item tasks: each
// different item put on the bride in one visit to the studio counts once for
// the task of its kind, on that task's day. Pressing an item she already
// wears from this visit counts nothing, and neither does a premium press
// that only offers the item for sale.
#include <array>

#include "shell/daily_tasks.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"
#include "studio/studio_parts.h"
#include "studio/velmora_dressup.h"

namespace bride {
namespace {

// Which task an item counts for: by its category's handler and, where a
// category holds more than one kind, by the name of the piece it puts on.
// The first matching row wins.
struct ItemTask {
  std::string_view handler;
  std::string_view piece;  // the piece's name starts with this; empty: any piece
  std::string_view counter;
};
constexpr std::array<ItemTask, 8> kItemTasks{{
    {"earing_btn", "", keys::UseEarrings},
    {"lipstick_btn", "Blush_", keys::UseBlushon},
    {"lipstick_btn", "", keys::UseLipstick},
    {"bag_btn", "", keys::Use4Bag},
    // The opponent's "Bracelet" is drawn from the mangalsutras: they are
    // the bride's bracelets here too.
    {"managlsutar_btn", "", keys::Use2Bracelet},
    {"necklace_btn", "", keys::UseNecklace},
    {"eyeshade_btn", "Glasses_", keys::UseGlasses5},
    {"crown_btn", "Veil_", keys::BrideVeilT},
}};

}  // namespace

void Velmora_Dressup::countItemTask(std::string_view handler, const std::string& item,
                                    std::string_view piece) {
  const std::string_view name = spriteName(piece);
  for (const ItemTask& t : kItemTasks) {
    if (t.handler != handler || !name.starts_with(t.piece)) continue;
    if (countedItems_.count(item)) return;
    if (auto change = counterChange(engine().prefs(), t.counter)) {
      if (!commitChanges(*this, {std::move(*change)})) return;
      log(std::string(t.counter) + " =" + std::to_string(engine().prefs().getInt(t.counter)));
    }
    countedItems_.insert(item);
    return;
  }
}

}  // namespace bride
