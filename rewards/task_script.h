// The daily task board on the contestant screen: three tasks a day over a
// cycle of seven task days, each showing its progress and, once done, a claim
// button that pays its gems into the total. A task day lasts 24 hours from
// when it starts, counted down on the board; when it runs out the next day
// begins with every task cleared, and day 7 is followed by day 1 again. The
// board opens and closes behind a button that carries a mark while a task is
// ready to claim.
#pragma once

#include <string>
#include <vector>

#include "platform/controller.h"
#include "platform/device.h"

namespace bride {

class TaskScript : public Controller {
 public:
  ObjRef txt_timer;     // the countdown
  ObjRef Obj_Tasks;     // children "Panel1".."Panel3", each with the seven days' tasks
  ObjRef Particle_Obj;  // three gems, one per panel, that fly to the gem counter
  ObjRef TasksPanel;    // the board's popup
  ObjRef TasksMark;     // the mark on the button that opens it
  ObjRef txt_day;       // "Day 3"
  ObjRef ButtonSound, ClaimSound;
  std::string ClaimedSprite;  // a claimed task's button shows this

  void start() override;
  bool onBack() override;

  void GetReward();
  void SavingFun();
  void ResetVal();
  void Claim_Btn();
  void OpenTasks_Btn();
  void CloseTasks_Btn();

 private:
  Routine CheckTimer();
  Routine AddGem_fun(ObjRef claimButton);
  // The stored deadline, brought back to 24 hours from now when it lies
  // further ahead (the device's clock was set back).
  DateTime deadline();
  // The next task day, every task cleared, and its deadline, in one
  // transaction; false when the store refused it.
  bool dayChange();
  void clearBoard();
  void showDay(int day);
  void refreshMark();
  GameObject& gemCounter() const;
  void markClaimed(GameObject& claimButton);

  RoutineId countdown_;
  std::vector<Vec3> flyHomes_;  // where each fly effect starts from
};

void registerTaskScript(ControllerRegistry& reg);

}  // namespace bride
