// The board's day: the first opening, the countdown to the deadline, the day
// change that clears every task, the current day's progress and claims, and
// the popup that shows it all.
#include "rewards/task_script.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/tweening.h"
#include "rewards/saved_date.h"
#include "selection/contestant_script.h"
#include "shell/daily_tasks.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"
#include "studio/studio_parts.h"

namespace bride {
namespace {

constexpr double kDayMinutes = 1440;
constexpr float kFlySeconds = 0.4f;

// The task day as stored; anything outside 1..7 (a damaged store) is day 1.
int storedDay(const PrefStore& prefs) {
  const int day = prefs.getInt(keys::Day);
  return day >= 1 && day <= keys::kTaskDays ? day : 1;
}

// The time left as the board shows it, hours (the day's 0 to 23), minutes
// and seconds without leading zeros ("23:5:9"). The second under way is not
// counted, so a fresh day shows 23:59:59 rather than a whole day's 0:0:0,
// and the last second shows 0:0:0.
std::string countdownText(TimeSpan left) {
  left.totalSeconds = std::max<std::int64_t>(left.totalSeconds - 1, 0);
  return std::to_string(left.hours()) + ":" + std::to_string(left.minutes()) + ":" +
         std::to_string(left.seconds());
}

// Every claim key and counter cleared, in the board's order: for each day
// its three claim keys, then its three counters.
void addReset(PrefChanges& changes) {
  for (int day = 1; day <= keys::kTaskDays; ++day) {
    for (int slot = 1; slot <= keys::kTasksPerDay; ++slot)
      changes.push_back({keys::taskKey(day, slot), PrefValue{0}});
    for (int slot = 1; slot <= keys::kTasksPerDay; ++slot)
      changes.push_back({std::string(keys::taskCounter(day, slot)), PrefValue{0}});
  }
}

}  // namespace

void TaskScript::start() {
  for (GameObject* fly : Particle_Obj->children()) flyHomes_.push_back(fly->localPosition);
  GetReward();
}

void TaskScript::GetReward() {
  PrefStore& prefs = engine().prefs();
  PrefChanges changes;
  if (prefs.getInt(keys::key) == 0) {
    changes.push_back({std::string(keys::Day), PrefValue{1}});
    changes.push_back({std::string(keys::key), PrefValue{1}});
  }
  const bool newDeadline = prefs.getInt(keys::Check) == 0;
  if (newDeadline) {
    const DateTime due = engine().device().now().addMinutes(kDayMinutes);
    changes.push_back(DateTimeExtension::SavedDateChange(due, keys::SavedDate));
    changes.push_back({std::string(keys::Check), PrefValue{1}});
  }
  commitChanges(*this, changes);
  stopRoutine(countdown_);
  countdown_ = startRoutine("CheckTimer", CheckTimer());
}

DateTime TaskScript::deadline() {
  PrefStore& prefs = engine().prefs();
  const DateTime now = engine().device().now();
  std::string problem;
  DateTime due = DateTimeExtension::GetSavedDate(prefs, keys::SavedDate, now, &problem);
  if (!problem.empty())
    log("the task day's deadline is unreadable (" + problem + "); it is due now");
  if ((due - now).totalMinutes() > kDayMinutes) {
    // Further ahead than a day can last: the clock was set back. The day
    // runs 24 hours from now instead of freezing the board for days.
    due = now.addMinutes(kDayMinutes);
    commitChanges(*this, {DateTimeExtension::SavedDateChange(due, keys::SavedDate)});
  }
  return due;
}

Routine TaskScript::CheckTimer() {
  Text& timer = txt_timer->need<Text>();
  TimeSpan left = deadline() - engine().device().now();
  if (left.totalSeconds > 0) {
    log("here1");
    SavingFun();
    showDay(storedDay(engine().prefs()));
  } else {
    timer.text = "Collect Reward!!";
  }
  for (;;) {
    if (left.totalSeconds > 0) {
      left = deadline() - engine().device().now();
      txt_timer->need<Text>().text = countdownText(left);
      co_await wait(1);
      continue;
    }
    if (engine().device().now() >= DateTime::latest()) {
      // The clock stands at the end of the dates it can show: a new day's
      // deadline could never lie ahead of it, so the day stays until the
      // clock is set back (rather than changing day after day at once).
      co_await wait(1);
      continue;
    }
    if (dayChange()) {
      log("countdown ended");
      // The new day's countdown; this one ends here.
      countdown_ = startRoutine("CheckTimer", CheckTimer());
      co_return;
    }
    // The store refused the new day: the old one stays, tried again in a second.
    co_await wait(1);
  }
}

bool TaskScript::dayChange() {
  PrefStore& prefs = engine().prefs();
  const int day = prefs.getInt(keys::Day) % keys::kTaskDays + 1;
  PrefChanges changes{{std::string(keys::Day), PrefValue{day}}};
  addReset(changes);
  // The new day's deadline goes with it, so a day never starts without one.
  const DateTime due = engine().device().now().addMinutes(kDayMinutes);
  changes.push_back(DateTimeExtension::SavedDateChange(due, keys::SavedDate));
  changes.push_back({std::string(keys::Check), PrefValue{1}});
  if (!commitChanges(*this, changes)) return false;
  log(std::to_string(day));
  clearBoard();
  return true;
}

void TaskScript::clearBoard() {
  for (GameObject* panel : Obj_Tasks->children())
    for (GameObject* task : panel->children()) task->child(3).setActive(false);
  for (GameObject* panel : Obj_Tasks->children())
    for (GameObject* task : panel->children()) fillTo(task->child(4).child(0), 0, 0);
  refreshMark();
}

void TaskScript::ResetVal() {
  clearBoard();
  PrefChanges changes;
  addReset(changes);
  commitChanges(*this, changes);
}

void TaskScript::showDay(int day) {
  for (GameObject* panel : Obj_Tasks->children()) {
    for (GameObject* task : panel->children()) task->setActive(false);
    panel->child(static_cast<std::size_t>(day - 1)).setActive(true);
  }
  if (txt_day) txt_day->need<Text>().text = "Day " + std::to_string(day);
}

void TaskScript::SavingFun() {
  PrefStore& prefs = engine().prefs();
  const int day = storedDay(prefs);
  for (int slot = 1; slot <= keys::kTasksPerDay; ++slot) {
    const DailyTask& t = taskAt(day, slot);
    GameObject& task = Obj_Tasks->child(static_cast<std::size_t>(slot - 1))
                           .child(static_cast<std::size_t>(day - 1));
    const int count = prefs.getInt(t.counter);
    if (count <= t.target) {
      task.child(2).child(0).need<Text>().text =
          std::to_string(count) + " / " + std::to_string(t.target);
      if (auto fill = t.fill(count)) fillTo(task.child(4).child(0), *fill, 0);
    }
    if (count != t.target) continue;
    GameObject& claim = task.child(3);
    claim.setActive(true);
    if (prefs.getInt(task.name()) == 1) {
      log(slot == 1 ? "Claimed" : "Claimed" + std::to_string(slot));
      markClaimed(claim);
    } else {
      claim.need<Button>().interactable = true;
    }
  }
  refreshMark();
}

void TaskScript::markClaimed(GameObject& claim) {
  claim.need<Button>().interactable = false;
  if (!ClaimedSprite.empty())
    if (auto* image = claim.get<Image>()) image->sprite = ClaimedSprite;
}

void TaskScript::refreshMark() {
  if (!TasksMark) return;
  PrefStore& prefs = engine().prefs();
  const int day = storedDay(prefs);
  bool ready = false;
  for (int slot = 1; slot <= keys::kTasksPerDay; ++slot) {
    const DailyTask& t = taskAt(day, slot);
    ready = ready || (prefs.getInt(t.counter) == t.target && prefs.getInt(t.claimKey()) == 0);
  }
  TasksMark->setActive(ready);
}

GameObject& TaskScript::gemCounter() const {
  auto* screen = engine().findController<Selection_Script>();
  if (!screen) throw MissingThing("the scene has no active Selection_Script for the gem counter");
  return *screen->GemsBar;
}

void TaskScript::Claim_Btn() {
  GameObject* pressed = engine().clickedControl();
  if (!pressed) throw MissingThing("no claim button was pressed");
  GameObject& button = *pressed;
  GameObject* task = button.parent();
  if (!task) throw MissingThing("claim button \"" + button.name() + "\" has no task");
  PrefStore& prefs = engine().prefs();
  // The claim and its gems are stored together, at the press: the credit
  // lands whatever happens in the 0.4 s the gems take to fly.
  const int reward = shownNumber(task->child(1).child(0).need<Text>().text);
  if (!commitChanges(*this, {{task->name(), PrefValue{1}},
                             {std::string(keys::GemsTotal),
                              PrefValue{prefs.getInt(keys::GemsTotal) + reward}}}))
    return;
  markClaimed(button);
  if (ClaimSound) ClaimSound->need<AudioSource>().play();
  log(task->name());
  log(std::to_string(prefs.getInt(keys::GemsTotal)));
  const std::string panel = task->parent() ? task->parent()->name() : std::string();
  int effect = -1;
  if (panel == "Panel1") effect = 0;
  if (panel == "Panel2") effect = 1;
  if (panel == "Panel3") effect = 2;
  if (effect >= 0) {
    GameObject& fly = Particle_Obj->child(static_cast<std::size_t>(effect));
    fly.setActive(true);
    const Vec3 to = gemCounter().child(0).position();
    moveX(fly, to.x, kFlySeconds, {.ease = Ease::Linear});
    moveY(fly, to.y, kFlySeconds, {.ease = Ease::Linear});
  }
  startRoutine("AddGem_fun", AddGem_fun(ObjRef(&button)));
  refreshMark();
}

Routine TaskScript::AddGem_fun(ObjRef /*claimButton*/) {
  co_await wait(kFlySeconds);
  for (std::size_t i = 0; i < Particle_Obj->childCount(); ++i) {
    GameObject& fly = Particle_Obj->child(i);
    fly.setActive(false);
    // Home again for the next claim from its panel.
    if (i < flyHomes_.size()) fly.localPosition = flyHomes_[i];
  }
  gemCounter().child(1).need<Text>().text =
      std::to_string(engine().prefs().getInt(keys::GemsTotal));
}

void TaskScript::OpenTasks_Btn() {
  if (ButtonSound) ButtonSound->need<AudioSource>().play();
  TasksPanel->setActive(true);
  TasksPanel->localScale = {0.6f, 0.6f, 1};
  scaleTo(*TasksPanel, Vec3{1, 1, 1}, 0.25f, {.ease = Ease::OutBack});
}

void TaskScript::CloseTasks_Btn() {
  if (ButtonSound) ButtonSound->need<AudioSource>().play();
  TasksPanel->setActive(false);
  // Shrunk while closed: a closed board is no open popup.
  TasksPanel->localScale = {0, 0, 1};
}

// The back key closes the board before it leaves the screen.
bool TaskScript::onBack() {
  if (!TasksPanel->activeSelf()) return false;
  CloseTasks_Btn();
  return true;
}

void registerTaskScript(ControllerRegistry& reg) {
  reg.add<TaskScript>("TaskScript")
      .field("txt_timer", &TaskScript::txt_timer)
      .field("Obj_Tasks", &TaskScript::Obj_Tasks)
      .field("Particle_Obj", &TaskScript::Particle_Obj)
      .field("TasksPanel", &TaskScript::TasksPanel)
      .field("TasksMark", &TaskScript::TasksMark)
      .field("txt_day", &TaskScript::txt_day)
      .field("ButtonSound", &TaskScript::ButtonSound)
      .field("ClaimSound", &TaskScript::ClaimSound)
      .sprites("ClaimedSprite", &TaskScript::ClaimedSprite)
      .handler("GetReward", &TaskScript::GetReward)
      .handler("SavingFun", &TaskScript::SavingFun)
      .handler("ResetVal", &TaskScript::ResetVal)
      .handler("Claim_Btn", &TaskScript::Claim_Btn)
      .handler("OpenTasks_Btn", &TaskScript::OpenTasks_Btn)
      .handler("CloseTasks_Btn", &TaskScript::CloseTasks_Btn);
}

}  // namespace bride
