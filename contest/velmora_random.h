// The contest of every theme scene: on Submit the opponent is dressed at
// random, both brides are judged in three rounds with a star for each round's
// winner, the higher total wins and the player's gems are credited; Next then
// leads back to the theme board. The whole show is one chain of timed
// routines, each starting the next. Studio fields (sprite arrays, cards,
// stars, scores) are read from the scene's Velmora_Dressup when needed.
#pragma once

#include <string_view>

#include "platform/controller.h"

namespace bride {

class Velmora_Dressup;
struct LayerPick;
struct ComboPick;
struct RoundDef;

class Velmora_Random : public Controller {
 public:
  ObjRef RandomChar;         // the opponent figure; its children are her layers
  ObjRef MessagePanel;       // "dress her first", shown on Submit without an outfit
  ObjRef SubmitPanel;        // opened by content, closed here
  ObjRef LoadingPanel;       // the judging screen; child 0/0 is the fill bar
  ObjRef JudgePanel_Object;  // slides in for the rounds and out after them
  ObjRef Dummy_JPIn;         // world y of the judge panel on screen
  ObjRef Dummy_JPOut;        // world y of the judge panel off screen
  ObjRef WinParticle;        // children 0 and 1: the celebration effects
  ObjRef NextBtn;            // shown when the show is over
  int GemsNo = 0;            // gems won in this contest

  // The contest's way in.
  void Submit();

  // Opponent outfit: one picker per layer, and the three combination pickers.
  void RDress_Weddingfun();
  void RHair_fun();
  void RShoes_fun();
  void RShirts_fun();
  void RBottoms_fun();
  void RBag_fun();
  void RNecklace_fun();
  void REarring_fun();
  void RMangalsutar_fun();
  void RBindi_fun();
  void RLense_fun();
  void RLipstick_fun();
  void Rheadnecklace_fun();
  void Rnosering_fun();
  void RCrown();
  void RFlower();
  void CrownFlower_fun();
  void NecklaceEaring_fun();
  void BindiHeadNecklace_fun();

  // Round score draws; each ends by starting its round's winner routine.
  void DressUp_Score();
  void MakeUp_Score();
  void Jewellery_Score();

  // Popups and the way out. The back key closes the message or submit panel
  // when one is up.
  bool onBack() override;
  void Ok_MPfun();
  void Cross_SPfun();
  void NextBtn_fun();

  // The chain of the show, in order.
  Routine SubmitChar_fun();
  Routine RandomChar_Wait();
  Routine StageObjects_fun();
  Routine DressUp_Winner();
  Routine MakeUpScoring_fun();
  Routine MakeUp_Winner();
  Routine JewelleryScoring_fun();
  Routine Jewellery_Winner();
  Routine Progress_Score();
  Routine WinChar_fun();
  Routine Ok_MPWait();
  Routine Cross_SPWait();

 private:
  Velmora_Dressup& studio() const;

  // Opponent outfit.
  void dressOpponent();
  // The rival as her avatar shows her: its face on her figure, and its hair,
  // when the sprite catalogue has them for her avatar. Each returns whether
  // it found one.
  bool wearAvatarFace();
  bool wearAvatarHair();
  // False when the catalogue offers nothing to draw (the layer is left alone).
  bool pickLayer(const LayerPick& p);
  void pickCombination(const ComboPick& c);

  // The player's bride as a look in the lookbook, once the totals are in.
  void saveLook(int playerTotal, int rivalTotal);

  // Rounds.
  Routine roundOpening(const RoundDef& r, bool fromStage);
  Routine roundWinner(const RoundDef& r);
  void resetBoard(std::string_view previousTitle);
  void drawScores(const RoundDef& r);

  // Set once the show has begun: the scene hosts one contest per visit.
  bool contestStarted_ = false;
};

void registerVelmoraRandom(ControllerRegistry& reg);

}  // namespace bride
