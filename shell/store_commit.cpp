/*
 * Both public calls hand the whole list to the store in one write and turn a thrown std::exception
 * into false; only the notice differs.
 */
#include "shell/store_commit.h"

#include <exception>

#include "platform/engine.h"

namespace bride {
namespace {

constexpr double kNoticeSeconds = 2.5;

void showSaveNotice(Controller& by) {
  GameObject* notice = by.engine().findAny("SaveNotice");
  if (!notice) return;
  notice->setActive(true);
  // The timer looks the notice up again through this reference, as it may be gone after 2.5
  // seconds.
  ObjRef shown(notice);
  by.invoke("SaveNotice", kNoticeSeconds, [shown] {
    if (GameObject* n = shown.get()) n->setActive(false);
  });
}

bool commit(Controller& by, const PrefChanges& changes, bool notice) {
  // An empty list counts as success without touching the store.
  if (changes.empty()) return true;
  try {
    by.engine().prefs().setMany(changes);
    return true;
  } catch (const std::exception& e) {
    std::string keys;
    for (const auto& [key, value] : changes) keys += (keys.empty() ? "" : ", ") + key;
    by.engine().reportError(by.describe(), "saving " + keys, e.what());
    if (notice) showSaveNotice(by);
    return false;
  }
}

}  // namespace

bool commitChanges(Controller& by, const PrefChanges& changes) {
  return commit(by, changes, true);
}

bool rememberChanges(Controller& by, const PrefChanges& changes) {
  return commit(by, changes, false);
}

}  // namespace bride
