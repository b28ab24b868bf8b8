// The contest controller's table: every field content fills and every handler
// content binds, by the names the theme scenes use.
#include "contest/velmora_random.h"

namespace bride {

// Ties the string names used by scene content to the members of Velmora_Random. The string is the
// contract: a member can be renamed as long as its entry keeps the old string, while a changed
// string no longer matches content that uses it. onBack also calls Ok_MPfun and Cross_SPfun by
// string, so those two have to agree there as well.
void registerVelmoraRandom(ControllerRegistry& reg) {
  using R = Velmora_Random;
  // Progress_Score overwrites GemsNo on a win or a loss; on equal totals neither branch sets it,
  // and the value it already holds is credited.
  reg.add<R>("Velmora_Random")
      .field("RandomChar", &R::RandomChar)
      .field("MessagePanel", &R::MessagePanel)
      .field("SubmitPanel", &R::SubmitPanel)
      .field("LoadingPanel", &R::LoadingPanel)
      .field("JudgePanel_Object", &R::JudgePanel_Object)
      .field("Dummy_JPIn", &R::Dummy_JPIn)
      .field("Dummy_JPOut", &R::Dummy_JPOut)
      .field("WinParticle", &R::WinParticle)
      .field("NextBtn", &R::NextBtn)
      .field("GemsNo", &R::GemsNo)
      .handler("Submit", &R::Submit)
      .handler("Ok_MPfun", &R::Ok_MPfun)
      .handler("Cross_SPfun", &R::Cross_SPfun)
      .handler("NextBtn_fun", &R::NextBtn_fun)
      .handler("RDress_Weddingfun", &R::RDress_Weddingfun)
      .handler("RHair_fun", &R::RHair_fun)
      .handler("RShoes_fun", &R::RShoes_fun)
      .handler("RShirts_fun", &R::RShirts_fun)
      .handler("RBottoms_fun", &R::RBottoms_fun)
      .handler("RBag_fun", &R::RBag_fun)
      .handler("RNecklace_fun", &R::RNecklace_fun)
      .handler("REarring_fun", &R::REarring_fun)
      .handler("RMangalsutar_fun", &R::RMangalsutar_fun)
      .handler("RBindi_fun", &R::RBindi_fun)
      .handler("RLense_fun", &R::RLense_fun)
      .handler("RLipstick_fun", &R::RLipstick_fun)
      .handler("Rheadnecklace_fun", &R::Rheadnecklace_fun)
      .handler("Rnosering_fun", &R::Rnosering_fun)
      .handler("RCrown", &R::RCrown)
      .handler("RFlower", &R::RFlower)
      .handler("CrownFlower_fun", &R::CrownFlower_fun)
      .handler("NecklaceEaring_fun", &R::NecklaceEaring_fun)
      .handler("BindiHeadNecklace_fun", &R::BindiHeadNecklace_fun);
}

}  // namespace bride
