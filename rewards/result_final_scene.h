// The result screen after a contest: both contestants with their scores, the
// win or loss picture, the gem prize, the key a winner collects, and, once
// three keys are held, the chest room where they open three of nine chests.
// The screen feeds the gem and chest counters of the daily task board.
#pragma once

#include <string>
#include <vector>

#include "platform/controller.h"
#include "platform/prefs.h"

namespace bride {

class ResultFinal_Scene : public Controller {
 public:
  ObjRef ResultText;  // shows the win or loss picture
  ObjRef User1Score, User2Score;
  ObjRef DimScreen;
  ObjRef TreasureBox;
  ObjRef Char1Avatar, Char2Avatar;  // child 0 is the avatar sprite
  ObjRef UserName, Char2Name;
  ObjRef WinScrAniamtor;  // the win panel's animator, parameter "Val"
  ObjRef ChestParticles;
  ObjRef ParticleTB;  // started by the win panel's animation
  ObjRef GemsBar;     // child 0 the gem icon, child 1 the total
  ObjRef KeyBar;      // children 0-2 earned keys, 3-5 their empty slots
  ObjRef DiamondWin;  // child 0/0/3 the prize label, child 1 the collect button
  ObjRef KeyWin;      // child 1 the collect button, child 2 the collected mark
  ObjRef LoadingText, BarLoading, LoadingObject;  // the title loading screen's
  ObjRef Curtain;
  ObjRef Home_btn;
  ObjRef CloseBtn;
  ObjRef WinObject;
  ObjRef ChestRoomm;
  ObjRef TreasurePanel;  // the nine chest slots
  ObjRef KeysObject;     // children 1-3 the keys, 4-6 shown as each is used
  ObjRef WinKeyMove;
  ObjRef GemFly;
  ObjRef Arrow;
  ObjRef SoundsObject;  // audio sources by child index: 0-12, and 13 a chest tapped
  ObjRef ArrrowIn_Dummy;
  double Char1Score = 0, Char2Score = 0;
  int GemsNo = 0;
  int GemsWin = 0;
  bool helper = false;
  bool helperKey = false;
  int val = 0;
  std::vector<std::string> RewardList{"100", "200", "300", "350", "400",
                                      "450", "580", "650", "750"};
  std::string StartIndex;
  int noKey = 0;
  int val2 = 0;
  int BoxNo = 0;

  void start() override;
  // The back key: Home once it is shown; before that the prizes are still
  // being handed out, and the key is taken and ignored rather than quitting.
  bool onBack() override;
  bool wantsUpdate() const override { return true; }
  void update() override;

  void Dimfun();
  void GetGems_Btn();
  void Keyfun();
  void CloseTB_fun();
  void ChestRoom_fun();
  void Arrow_CloseBtn();
  void HomeBtn();

  // Sounds by their place under SoundsObject.
  void playSound(std::size_t slot);

 private:
  Routine Dim_Wait();
  void Gems_fun();
  Routine GetGems_Wait();
  Routine Key_Wait();
  void funCompleted();
  Routine Btnfalse();
  Routine Wait_Key(ObjRef chest, std::size_t key);
  void GemsChest(GameObject& chest);
  void CloseChestRoom();
  Routine Home_Wait();

  // Stores a change of the player's state in one transaction; false (and one
  // log line naming the keys, and the save notice) when the store refuses it.
  bool commit(const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes);
  void showGemTotal();
  // The key counter as "KeyVal" stands: earned marks for the keys held.
  void showKeys();

  bool prizeCredited_ = false;  // the gem prize is paid once per opening
};

void registerResultFinalScene(ControllerRegistry& reg);

}  // namespace bride
