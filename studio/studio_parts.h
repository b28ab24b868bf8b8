// Small pieces the studio's handlers share: sprite names, item numbers, gem
// counts read from labels, and links taken from content-filled lists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/tweening.h"

namespace bride {

inline TweenOptions eased(Ease ease) {
  TweenOptions o;
  o.ease = ease;
  return o;
}

// The control the current press came from.
inline GameObject& clickedControl(const Engine& e) {
  if (GameObject* c = e.clickedControl()) return *c;
  throw MissingThing("no control was pressed");
}

// Points a link field at `to`, keeping the field's name for error lines.
inline void relink(ObjRef& field, GameObject* to) {
  std::string_view label = field.label();
  field = ObjRef(to);
  field.setLabel(label);
}

// A sprite's name is the last piece of its resource path ("Shirts/Top_4" is
// "Top_4"); content names icons and the pieces they stand for alike.
inline std::string_view spriteName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The item number of an item button: the text after the first "_" up to the
// next one ("Dress_2" and "Dress_2_b" are both "2"). Throws MissingThing for a
// name without "_", which no item button may have.
std::string_view itemNumber(std::string_view buttonName);

// Whether `number` is one of the space-separated numbers in `list`, as text.
bool listed(std::string_view list, std::string_view number);

// A label's number as the player sees it; anything that is not a whole
// number counts as 0.
int shownNumber(std::string_view text);

// Unlocks a video-locked item as the player sees it: the lock overlay (child
// 0) goes, the item's button works, and the video button on it (the direct
// child whose button shows the rewarded video) goes too, or it would go on
// offering a video for an item already unlocked.
void unlockByVideo(GameObject& item);

// The link at `i` of a content-filled list; throws MissingThing naming the
// list and the index when it is short or the link is unset.
GameObject& linkAt(const std::vector<ObjRef>& list, std::size_t i, std::string_view listName);
const std::string& spriteAt(const std::vector<std::string>& list, std::size_t i,
                            std::string_view listName);

}  // namespace bride
