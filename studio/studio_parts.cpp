// The studio's shared pieces (see studio_parts.h).
#include "studio/studio_parts.h"

#include <charconv>

#include "platform/components.h"

namespace bride {

// These helpers read numbers out of names and labels, search number lists, fetch list entries with
// a checked index, and show an item as unlocked. Bad links and names throw MissingThing with text
// that names the culprit, while an unreadable label just gives 0. Here "Dress_12_b" is cut to
// "12_b" and then to "12". The result is a view into the caller's name, which must outlive it.
std::string_view itemNumber(std::string_view buttonName) {
  std::size_t first = buttonName.find('_');
  if (first == std::string_view::npos)
    throw MissingThing("item button \"" + std::string(buttonName) +
                       "\" has no item number (no \"_\" in its name)");
  std::string_view rest = buttonName.substr(first + 1);
  return rest.substr(0, rest.find('_'));
}

// Changes only what is shown and stores nothing, so CompleteMethod commits the unlock before
// calling it.
void unlockByVideo(GameObject& item) {
  item.child(0).setActive(false);
  item.need<Button>().setEnabled(true);
  for (GameObject* child : item.children())
    if (const auto* button = child->get<Button>())
      for (const Binding& b : button->onClick)
        if (b.handler == "ShowRewardedVideo") child->setActive(false);
}

// Compares whole entries, so "1" does not match "10". Looking for "8" in "3 5 8 9" drops "3 " and
// "5 " before it matches.
bool listed(std::string_view list, std::string_view number) {
  while (!list.empty()) {
    std::size_t space = list.find(' ');
    if (list.substr(0, space) == number) return true;
    if (space == std::string_view::npos) break;
    list.remove_prefix(space + 1);
  }
  return false;
}

int shownNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
    text.remove_suffix(1);
  // from_chars takes a minus sign but no plus, so a leading plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: " +250 " gives 250, but "1,250" stops at the comma and gives
  // 0, as do an empty label and a number too large for int.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

GameObject& linkAt(const std::vector<ObjRef>& list, std::size_t i, std::string_view listName) {
  std::string where = std::string(listName) + "[" + std::to_string(i) + "]";
  if (i >= list.size())
    throw MissingThing(where + " is missing (" + std::string(listName) + " has " +
                       std::to_string(list.size()) + " entries)");
  if (GameObject* o = list[i].get()) return *o;
  // Generation 0 marks a link that was never set; any other means its object has since gone.
  throw MissingThing(where +
                     (list[i].id().gen == 0 ? " is not set" : " points to a destroyed object"));
}

const std::string& spriteAt(const std::vector<std::string>& list, std::size_t i,
                            std::string_view listName) {
  if (i >= list.size())
    throw MissingThing(std::string(listName) + "[" + std::to_string(i) + "] is missing (" +
                       std::string(listName) + " has " + std::to_string(list.size()) + " entries)");
  // A reference into the list itself, valid only while the list is unchanged.
  return list[i];
}

}  // namespace bride
