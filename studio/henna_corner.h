// The mehndi corner of the Indian themes: a modal corner opened from the
// studio's side panel, where the player mixes henna and paints the bride's
// hand. Each of the three ingredients dragged into the bowl plays the bowl's
// next mixing stage; when all are in, the bowl goes and the cone comes. Then
// a strip of patterns (a swipe strip) picks the pattern that each tap on
// the hand stamps; a few stamps finish the mehndi. The backdrop slides
// sideways under a finger. The corner keeps its hand as painted while the
// theme lasts; close and back leave it at any time.
#pragma once

#include <string>
#include <vector>

#include "platform/controller.h"

namespace bride {

class BowlMixingAnimation;

class HennaCorner : public Controller {
 public:
  static constexpr std::string_view kType = "HennaCorner";
  ObjRef Corner;                            // the modal corner, switched off while closed
  ObjRef Bowl;                              // the bowl, dragged along and completed away
  std::vector<ObjRef> Ingredients;          // each carries a Drag
  ObjRef Hand;                              // taps on it stamp the pattern
  ObjRef Mask;                              // the stamp the spawner copies ("DepthMask")
  ObjRef Patterns;                          // the pattern tiles, with their swipe strip
  std::vector<std::string> PatternSprites;  // one per tile, in tile order
  ObjRef PatternStrip;                      // shown once the cone is in
  ObjRef Tray;                              // the ingredients' tray, gone once they are in
  ObjRef Prompt;                            // what to do next
  ObjRef Finale;                            // its animator plays when the mehndi is done
  ObjRef ButtonSound;
  ObjRef StirSound;
  std::string ConeName = "HennaCone";
  float ConeX = 1.75f;  // where the cone comes to rest
  float ConeY = -0.9f;
  float ConeTime = 0.6f;
  int StampsToFinish = 6;
  int MaxStamps = 40;  // a hand holds this many stamps, no more

  // Seconds from the cone's call until the painting can start.
  static constexpr double kConeArrives = 3.2;
  // Seconds the corner takes to pop open.
  static constexpr float kPopTime = 0.3f;

  void start() override;
  bool wantsUpdate() const override { return true; }
  void update() override;
  bool onBack() override;

  void Open_Btn();
  void Close_Btn();
  void Click();

  // The stages shown so far, the stamps made, and whether taps paint.
  int mixed() const;
  int stamps() const { return stamps_; }
  bool painting() const { return painting_; }

 private:
  void dropped(std::size_t ingredient);
  void mixNext();
  bool overBowl(Vec3 world) const;
  void stamp(Vec3 world);
  void say(const std::string& text);
  BowlMixingAnimation& bowl() const;

  std::vector<bool> used_;
  int dropped_ = 0;
  int stamps_ = 0;
  bool open_ = false;
  bool painting_ = false;
};

void registerHennaCorner(ControllerRegistry& reg);

}  // namespace bride
