// The styling studio of every theme scene: the bride's layers and the
// catalogues that feed them, the category panels and item buttons, unlocking
// premium items, the two pages (styling and review), the exit popup and the
// backdrop cycler. The contest reads and writes the score fields and moves the
// bride and buttons through the links declared here.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controller.h"

namespace bride {

struct ItemCategory;

class Velmora_Dressup : public Controller {
 public:
  std::vector<ObjRef> MakeupPanel_ArrayMain;  // item panel per category, pairs with MakeupScroll
  std::vector<ObjRef> MP_BTN;                 // category buttons, pair with MainPanel_Button
  std::vector<std::string> MainPanel_Button;
  std::vector<std::string> MainPanel_Button_Select;
  std::vector<std::string> Dress_Sprites;       // layer 0
  std::vector<std::string> Top_Sprite;          // layer 3
  std::vector<std::string> Bottom_Sprite;       // layer 15
  std::vector<std::string> Bags_Sprite;         // layer 5
  std::vector<std::string> Bindi_Sprite;        // layer 11
  std::vector<std::string> Earings_Sprite;      // layer 7
  std::vector<std::string> Eyes_Sprite;         // layer 8
  std::vector<std::string> Hair_Sprite;         // layer 1
  std::vector<std::string> Lips_Sprite;         // layer 9
  std::vector<std::string> Mangalsutar_Sprite;  // layer 12
  std::vector<std::string> Mathapati_Sprite;    // layer 13
  std::vector<std::string> Necklace_Sprite;     // layer 6
  std::vector<std::string> NoseRing_Sprite;     // layer 14
  std::vector<std::string> Shoes_Sprite;        // layer 2
  std::vector<std::string> Crown_Sprite;        // layer 15
  std::vector<std::string> Flower_Sprite;       // layer 16
  std::vector<std::string> Background_Sprite;   // what bg_fun steps through
  std::vector<ObjRef> Main_Panelscroll;
  std::vector<ObjRef> MakeupScroll;
  ObjRef MainBottomScroll;
  ObjRef BG_Object;
  ObjRef DimScreen;
  ObjRef StartPU_Object;
  ObjRef CharObj;  // the bride: 17 layer children
  ObjRef DressUp_Panel;
  ObjRef ParticlesObject;  // child 1: the sparkles
  ObjRef PricePanel;
  ObjRef NoVideoPanel;
  ObjRef GemsBar;  // child 1: the gem label
  ObjRef MUPricePanel;
  ObjRef DimSM;
  ObjRef ExitBtn;
  ObjRef SoundsObject;  // audio sources by child index
  ObjRef MakeupBtn;
  ObjRef DressupBtn;
  ObjRef SidePanels;
  ObjRef MakeupPanels;
  ObjRef MainPanelIcon;
  ObjRef ExitPU;
  ObjRef Card_Char1;
  ObjRef Card_Char2;
  ObjRef Char1_Star;
  ObjRef Char2_Star;
  ObjRef next_button;
  ObjRef exit_button;
  ObjRef back_button;
  ObjRef bg_button;
  ObjRef MakeupBtnIn_Dummy;
  ObjRef DressupBtnIn_Dummy;
  ObjRef BGBtnIn_Dummy;
  ObjRef SidePanelIn_Dummy;
  ObjRef SidePanelOut_Dummy;
  ObjRef MakeupBtnOut_Dummy;
  ObjRef DressupBtnOut_Dummy;
  ObjRef BGBtnOut_Dummy;
  ObjRef MainSP_INDummy;
  ObjRef MainSP_OutDummy;
  ObjRef BPMain_InDummy;
  ObjRef BPMain_OutDummy;
  ObjRef Bottom_InDummy;
  ObjRef Bottom_OutDummy;
  ObjRef CompIn_Dummy;
  ObjRef CompOut_Dummy;
  ObjRef PP_InDummy;
  ObjRef PP_OutDummy;
  ObjRef backbutton_InDummy;
  ObjRef backbutton_OutDummy;
  ObjRef Nextbutton_InDummy;
  ObjRef Nextbutton_OutDummy;
  ObjRef ExitButton_InDummy;
  ObjRef ExitButton_OutDummy;
  ObjRef BgButton_OutDummy;
  ObjRef Selected_Save;  // the item control pressed last
  ObjRef BPCanvas;
  ObjRef BarsCanvas;
  ObjRef obj;  // the item whose rewarded video is showing
  int Char1_DressScore = 0;
  int Char2_DressScore = 0;
  int Char1_MakeupScore = 0;
  int Char2_MakeupScore = 0;
  int Char1_JewelleryScore = 0;
  int Char2_JewelleryScore = 0;
  int TotalScore_Char1 = 0;
  int TotalScore_Char2 = 0;
  int bg_no = 0;
  int a = 0;
  int c_t = 0;
  int b1 = 0;
  int b_t = 0;
  int Brace1 = 0;
  int Brace_t = 0;
  int BV1 = 0;
  int BV_t = 0;
  int N1 = 0;
  int N_T = 0;
  int t1 = 0;  // guards of the day-6 top task
  int t_task = 0;
  int g1 = 0;
  int g1_t = 0;
  int l_t = 0;
  int l1 = 0;
  int bl_t = 0;
  int bl1 = 0;
  bool rewarad = false;

  void start() override;
  // The back key opens the exit popup rather than quitting the game.
  bool onBack() override;

  void Tap_Items();

  // Category panels and the sixteen catalogue item handlers.
  void MainPanel_Btn();
  void dressup_btn();
  void top_btn();
  void bottom_btn();
  void shoes_btn();
  void bag_btn();
  void hair_btn();
  void eyeshade_btn();
  void lipstick_btn();
  void bindi_btn();
  void earing_btn();
  void necklace_btn();
  void managlsutar_btn();
  void headnecklace_btn();
  void nosering_btn();
  void flower_btn();
  void crown_btn();

  // The two-piece outfit: tops and bottoms loaded by icon name.
  void Shirts_fun();
  void Bottoms_fun();

  // Unlocking.
  void buy_item(GameObject* item);
  void notenoughokbutton();
  void ShowRewardedVideo();
  void CompleteMethod(bool completed);
  void NoVideoAvailable();

  // Pages and exit.
  void next_btn();
  void back_btn();
  void ExitPU_fun();
  void Cross_Exitfun();
  void ExitOk();
  void Rateus();

  void bg_fun();

 private:
  Routine Opening();
  Routine DressupBtn_Wait();
  Routine MUAutoScroll(ObjRef srollRect, float startPosition, float endPosition, float duration);
  Routine next_wait();
  Routine back_wait();
  Routine Cross_ExitWait();

  void applyItem(const ItemCategory& cat);
  // Counts an item put on for the day's item task, once per item a visit.
  void countItemTask(std::string_view handler, const std::string& item, std::string_view piece);
  std::set<std::string> countedItems_;
  void wearPiece(bool top);
  void playSound(std::size_t slot);
  void hidePricePanel();
  void playSparkles(GameObject& shape);
  GameObject& layer(std::size_t n) const;
  // A sprite loaded by resource path: the path, or empty (and an error line
  // naming it) when the catalogue has no such sprite.
  std::string loadSprite(std::string_view path, std::string_view step);
};

void registerVelmoraDressup(ControllerRegistry& reg);

}  // namespace bride
