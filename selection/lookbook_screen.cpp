// The lookbook screen (what it shows is at the top of the header).
#include "selection/lookbook_screen.h"

#include <array>
#include <cstdlib>

#include "platform/components.h"
#include "platform/engine.h"
#include "selection/snap_controller.h"
#include "shell/game_manager.h"

namespace bride {

namespace {

// A card's parts, by path of names from the card.
GameObject& part(GameObject& card, std::initializer_list<std::string_view> path) {
  GameObject* at = &card;
  for (std::string_view name : path) {
    GameObject* next = at->findChild(name);
    if (!next) throw MissingThing("card \"" + card.name() + "\" has no " + std::string(name));
    at = next;
  }
  return *at;
}

}  // namespace

std::string LookbookScreen::dateText(const std::string& savedAt) {
  static constexpr std::array<const char*, 12> kMonths = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  const auto t = DateTime::parse(savedAt);
  if (!t) return savedAt;
  const int year = std::atoi(savedAt.substr(0, 4).c_str());
  const int month = std::atoi(savedAt.substr(5, 2).c_str());
  const int day = std::atoi(savedAt.substr(8, 2).c_str());
  if (month < 1 || month > 12) return savedAt;
  return std::to_string(day) + " " + kMonths[static_cast<std::size_t>(month - 1)] + " " +
         std::to_string(year);
}

std::string LookbookScreen::titleOf(const std::string& theme) const {
  for (std::size_t i = 0; i < ThemeScenes.size() && i < ThemeTitles.size(); ++i)
    if (ThemeScenes[i] == theme) return ThemeTitles[i];
  return theme;
}

SnapController* LookbookScreen::snap() const {
  GameObject* c = Carousel.get();
  return c ? c->get<SnapController>() : nullptr;
}

void LookbookScreen::start() {
  engine().input().multiTouch = false;
  const LookStore& store = engine().looks();
  const std::vector<Look> looks = store.newest();
  count_ = static_cast<int>(looks.size());
  Notice->setActive(!store.refusal().empty());
  if (!store.refusal().empty()) log("Lookbook: the last look was not saved: " + store.refusal());
  EmptyPanel->setActive(looks.empty());
  Browser->setActive(!looks.empty());
  if (looks.empty()) return;

  GameObject& content = *Carousel;
  SnapController& s = content.need<SnapController>();
  s.shadeImages.clear();
  for (const Look& look : looks) {
    GameObject& card = engine().copy(*CardTemplate, &content);
    card.setName("Look_" + std::to_string(look.id));
    card.setActive(true);
    fillCard(card, look);
    s.shadeImages.emplace_back(&part(card, {"Face", "Plate"}));
  }
  // Its setup counts the cards now under it.
  s.setEnabled(true);
}

void LookbookScreen::fillCard(GameObject& card, const Look& look) {
  part(card, {"Face", "Theme"}).need<Text>().text = titleOf(look.theme);
  part(card, {"Face", "Scores"}).need<Text>().text =
      "You " + std::to_string(look.playerTotal) + "  ·  Rival " + std::to_string(look.rivalTotal);
  part(card, {"Face", "Date"}).need<Text>().text = dateText(look.savedAt);
  GameObject& outcome = part(card, {"Face", "Outcome"});
  const bool won = look.outcome == "win", tie = look.outcome == "tie";
  outcome.need<Text>().text = won ? "Winner!" : tie ? "A tie" : "Runner-up";
  part(card, {"Face", "Crown"}).setActive(won);
  // The bride's layers in the studio's order; a sprite the catalogue no
  // longer has (a look saved by an older game) leaves its layer bare.
  GameObject& bride = part(card, {"Face", "Bride"});
  for (std::size_t i = 0; i < bride.childCount(); ++i) {
    auto& layer = bride.child(i).need<SpriteRenderer>();
    const std::string sprite = i < look.layers.size() ? look.layers[i] : "";
    const bool shown = !sprite.empty() && engine().content().hasSprite(sprite);
    if (shown) layer.sprite = sprite;
    layer.setEnabled(shown);
  }
}

void LookbookScreen::update() {
  SnapController* s = snap();
  if (!s || !s->started()) return;
  if (s->currentCharacter != shown_) show(s->currentCharacter);
}

void LookbookScreen::show(int current) {
  shown_ = current;
  Counter->need<Text>().text = std::to_string(current + 1) + " / " + std::to_string(count_);
  SnapController& s = *snap();
  if (current > 0)
    s.SetButtonActive(&*BackwardBtn);
  else
    s.SetButtonInactive(&*BackwardBtn);
  if (current + 1 < count_)
    s.SetButtonActive(&*ForwardBtn);
  else
    s.SetButtonInactive(&*ForwardBtn);
  const auto& cards = Carousel->children();
  for (std::size_t k = 0; k < cards.size(); ++k)
    part(*cards[k], {"Face"}).setActive(std::abs(static_cast<int>(k) - current) <= kDrawnAround);
}

void LookbookScreen::Click() {
  ButtonSound->need<AudioSource>().play();
}

void LookbookScreen::Back_Btn() {
  Click();
  const std::string& from = engine().previousScene();
  engine().loadScene(from.empty() || from == "Lookbook" ? "MainMenu" : from);
}

bool LookbookScreen::onBack() {
  callHandler("Back_Btn");
  return true;
}

void LookbookScreen::Play_Btn() {
  Click();
  GameManager& record = GameManager::Instance();
  record.Scene_Name = "Selection";
  record.showAd = false;
  engine().loadScene("Loading");
}

void registerLookbookScreen(ControllerRegistry& reg) {
  using L = LookbookScreen;
  reg.add<L>("LookbookScreen")
      .field("Carousel", &L::Carousel)
      .field("CardTemplate", &L::CardTemplate)
      .field("Browser", &L::Browser)
      .field("EmptyPanel", &L::EmptyPanel)
      .field("ForwardBtn", &L::ForwardBtn)
      .field("BackwardBtn", &L::BackwardBtn)
      .field("Counter", &L::Counter)
      .field("Notice", &L::Notice)
      .field("ButtonSound", &L::ButtonSound)
      .field("ThemeScenes", &L::ThemeScenes)
      .field("ThemeTitles", &L::ThemeTitles)
      .handler("Back_Btn", &L::Back_Btn)
      .handler("Play_Btn", &L::Play_Btn)
      .handler("Click", &L::Click);
}

}  // namespace bride
