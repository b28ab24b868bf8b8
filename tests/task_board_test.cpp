// The daily task board on the shipped contestant screen, against the device's
// clock (set and shifted as the runner does): the first opening, the
// countdown's text, the day change after the deadline by exactly one day
// with every key reset in one transaction, day 7 to day 1, claims and
// reclaims, counts above the target, fractional fills, a panel with another
// name, a claim still flying when the day changes, and the stored deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/engine.h"
#include "refusing_store.h"
#include "rewards/task_script.h"
#include "shell/pref_keys.h"

namespace bride {
namespace {

constexpr double kFrame = 1.0 / 60;
const DateTime kNoon = DateTime::fromParts(2026, 5, 1, 12, 0, 0);

class TaskBoard : public ::testing::Test {
 protected:
  TaskBoard() { make(); }
  void make() {
    auto s = std::make_unique<RefusingStore>();
    store = s.get();
    engine = std::make_unique<Engine>(EngineConfig{BRIDE_CONTENT_DIR, 1, 1080, 1920}, std::move(s));
    registerGameControllers(engine->controllers());
    engine->device().setClock(kNoon);
  }
  PrefStore& prefs() { return engine->prefs(); }
  // A board that has run before: day `day`, its deadline `left` seconds ahead.
  void runningDay(int day, std::int64_t left) {
    prefs().setInt("key", 1);
    prefs().setInt("Day", day);
    prefs().setInt("Check", 1);
    prefs().setString("SavedDate", kNoon.addSeconds(static_cast<double>(left)).text());
  }
  void open() {
    ASSERT_TRUE(engine->openFirst("SelectionScreen")) << joined(engine->log().take());
    engine->frame(0);
  }
  // The player opens the board to claim.
  void showBoard() { ASSERT_EQ(press(any("TasksButton")), ""); }
  // The screen closed and opened again, as a later visit does.
  void reopen() {
    ASSERT_TRUE(engine->openFirst("SelectionScreen"));
    engine->frame(0);
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
  void run(double seconds) {
    for (double end = engine->time() + seconds; engine->time() < end - 1e-9;) engine->frame(kFrame);
  }
  GameObject& any(std::string_view name) {
    GameObject* o = engine->findAny(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  TaskScript& board() { return *engine->findController<TaskScript>(); }
  std::string timer() { return board().txt_timer->need<Text>().text; }
  GameObject& task(int day, int slot) { return any(keys::taskKey(day, slot)); }
  GameObject& claim(int day, int slot) { return task(day, slot).child(3); }
  std::string progress(int day, int slot) {
    return task(day, slot).child(2).child(0).need<Text>().text;
  }
  float fill(int day, int slot) { return task(day, slot).child(4).child(0).need<Image>().fill; }
  int reward(int day, int slot) {
    return std::stoi(task(day, slot).child(1).child(0).need<Text>().text);
  }
  bool markShown() { return any("ReadyMark").activeSelf(); }
  std::string gemLabel() { return any("GemsText").need<Text>().text; }
  std::string press(GameObject& o) { return engine->press(o).value_or(""); }

  RefusingStore* store = nullptr;
  std::unique_ptr<Engine> engine;
};

TEST_F(TaskBoard, TheFirstOpeningStartsDayOneWithADeadline24HoursAhead) {
  open();
  EXPECT_EQ(prefs().getInt("Day"), 1);
  EXPECT_EQ(prefs().getInt("key"), 1);
  EXPECT_EQ(prefs().getInt("Check"), 1);
  EXPECT_EQ(prefs().getString("SavedDate"), "2026-05-02T12:00:00");
  EXPECT_EQ(timer(), "23:59:59");
  for (int slot = 1; slot <= 3; ++slot) {
    EXPECT_TRUE(task(1, slot).activeSelf());
    for (int day = 2; day <= 7; ++day) EXPECT_FALSE(task(day, slot).activeSelf());
  }
  EXPECT_EQ(any("DayText").need<Text>().text, "Day 1");
  run(1 + kFrame);
  EXPECT_EQ(timer(), "23:59:58");
}

// The countdown shows the hours of the day, minutes and seconds, without
// leading zeros, rebuilt once a second.
TEST_F(TaskBoard, TheCountdownReadsHoursMinutesSecondsWithoutLeadingZeros) {
  runningDay(3, 23 * 3600 + 5 * 60 + 10);
  open();
  EXPECT_EQ(timer(), "23:5:9");
  run(0.5);
  EXPECT_EQ(timer(), "23:5:9");
  run(0.5 + kFrame);
  EXPECT_EQ(timer(), "23:5:8");
  EXPECT_EQ(prefs().getInt("Day"), 3);
}

// Past the deadline the day moves on by exactly one, however long ago it
// was, every claim and counter cleared in one transaction with the new day
// and its deadline; day 7 is followed by day 1.
TEST_F(TaskBoard, TheDayChangesByExactlyOneAfterTheDeadline) {
  struct Case {
    const char* name;
    int day;
    std::int64_t left;  // seconds to the deadline when the screen opens
    double waited;      // seconds the board then stays open
    int dayAfter;
  };
  const Case cases[] = {
      {"opened five days late", 2, -5 * 86400, 0, 3},
      {"opened a second late", 4, -1, 0, 5},
      {"open as the deadline passes", 5, 3, 4.1, 6},
      {"day 7", 7, -60, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make();
    runningDay(c.day, c.left);
    for (int day = 1; day <= 7; ++day)
      for (int slot = 1; slot <= 3; ++slot) {
        prefs().setInt(keys::taskKey(day, slot), 1);
        prefs().setInt(keys::taskCounter(day, slot), 1);
      }
    open();
    if (c.waited > 0) {
      EXPECT_EQ(prefs().getInt("Day"), c.day);
      run(c.waited);
    }
    EXPECT_EQ(prefs().getInt("Day"), c.dayAfter);
    EXPECT_EQ(prefs().getString("SavedDate"), engine->device().now().addMinutes(1440).text());
    EXPECT_EQ(timer(), "23:59:59");
    for (int day = 1; day <= 7; ++day)
      for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_EQ(prefs().getInt(keys::taskKey(day, slot)), 0);
        EXPECT_EQ(prefs().getInt(keys::taskCounter(day, slot)), 0);
      }
    // One transaction: the new day, all 42 keys, the deadline and its mark.
    const auto& last = store->transactions.back();
    EXPECT_EQ(last.size(), 45u);
    EXPECT_EQ(last.front(), "Day");
    EXPECT_EQ(
        std::count_if(last.begin(), last.end(),
                      [](const std::string& k) { return k.starts_with("Day") && k != "Day"; }),
        21);
    for (int slot = 1; slot <= 3; ++slot) {
      EXPECT_TRUE(task(c.dayAfter, slot).activeSelf());
      EXPECT_FALSE(claim(c.dayAfter, slot).activeSelf());
    }
    EXPECT_FALSE(markShown());
    // And no further change until the new deadline.
    run(2);
    EXPECT_EQ(prefs().getInt("Day"), c.dayAfter);
  }
}

TEST_F(TaskBoard, AClaimPaysItsRewardOnceAndStaysClaimed) {
  runningDay(1, 3600);
  prefs().setInt("UseEarrings", 2);
  prefs().setInt("GemsTotal", 500);
  open();
  showBoard();
  GameObject& button = claim(1, 1);
  ASSERT_TRUE(button.activeSelf());
  EXPECT_TRUE(button.need<Button>().interactable);
  EXPECT_FALSE(claim(1, 2).activeSelf());
  EXPECT_TRUE(markShown());
  EXPECT_EQ(press(button), "");
  EXPECT_FALSE(button.need<Button>().interactable);
  EXPECT_EQ(prefs().getInt("Day1_Task1"), 1);
  EXPECT_EQ(prefs().getInt("GemsTotal"), 500 + reward(1, 1));
  EXPECT_FALSE(markShown());
  GameObject& fly = any("FlyGem1");
  EXPECT_TRUE(fly.activeSelf());
  EXPECT_EQ(gemLabel(), "500");
  run(0.4 - kFrame);
  EXPECT_EQ(gemLabel(), "500");
  run(2 * kFrame);
  EXPECT_EQ(gemLabel(), std::to_string(500 + reward(1, 1)));
  EXPECT_FALSE(fly.activeSelf());
  EXPECT_EQ(press(button), "not interactable");

  // Opened again the claim stays shown, and claimed.
  reopen();
  EXPECT_TRUE(claim(1, 1).activeSelf());
  EXPECT_FALSE(claim(1, 1).need<Button>().interactable);
  EXPECT_FALSE(markShown());
  EXPECT_EQ(prefs().getInt("GemsTotal"), 500 + reward(1, 1));
}

// What the progress label and bar show, by count.
TEST_F(TaskBoard, ProgressShowsCountsUpToTheTargetWithTheirFills) {
  struct Case {
    int day, slot;
    const char* counter;
    int count;
    const char* label;  // the scene's own text when the count shows nothing
    float fill;
    bool claimable;
  };
  const Case cases[] = {
      {1, 2, "Gems1200", 600, "600 / 1200", 0.5f, false},
      {1, 2, "Gems1200", 1200, "1200 / 1200", 1, true},
      {1, 3, "Comp3Game", 1, "1 / 3", 0.32f, false},
      {7, 3, "6Chests", 3, "3 / 6", 0.5f, false},
      {7, 3, "6Chests", 4, "4 / 6", 0.6f, false},
      {5, 2, "UseNecklace", 2, "2 / 3", 0.65f, false},
      {2, 3, "Use4Bag", 0, "0 / 4", 0, false},
      // Above the target: no progress and no claim.
      {2, 1, "Win1Game", 3, "0 / 1", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.counter) + " " + std::to_string(c.count));
    make();
    runningDay(c.day, 3600);
    prefs().setInt(c.counter, c.count);
    open();
    EXPECT_EQ(progress(c.day, c.slot), c.label);
    EXPECT_NEAR(fill(c.day, c.slot), c.fill, 1e-6);
    EXPECT_EQ(claim(c.day, c.slot).activeSelf(), c.claimable);
    EXPECT_EQ(markShown(), c.claimable);
  }
}

TEST_F(TaskBoard, APanelWithAnotherNameStillPaysWithoutAFlyingGem) {
  runningDay(6, 3600);
  prefs().setInt("Win4GamesR", 4);
  prefs().setInt("GemsTotal", 10);
  open();
  showBoard();
  any("Panel3").setName("Bonus");
  EXPECT_EQ(press(claim(6, 3)), "");
  EXPECT_EQ(prefs().getInt("GemsTotal"), 10 + reward(6, 3));
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(any("FlyGem" + std::to_string(i)).activeSelf());
  run(0.4 + kFrame);
  EXPECT_EQ(gemLabel(), std::to_string(10 + reward(6, 3)));
}

// A claim whose gems are still flying when the day runs out is paid all the
// same, and the counter shows it.
TEST_F(TaskBoard, AClaimStillFlyingAtTheDayChangeIsPaid) {
  runningDay(2, 2);
  prefs().setInt("Use4Bag", 4);
  prefs().setInt("GemsTotal", 0);
  open();
  showBoard();
  // The countdown reaches 0 at 2 s and the day changes on its next tick, at 3 s.
  run(2.8);
  EXPECT_EQ(prefs().getInt("Day"), 2);
  EXPECT_EQ(press(claim(2, 3)), "");
  run(0.25);
  EXPECT_EQ(prefs().getInt("Day"), 3) << "the day changed while the gems flew";
  run(0.3);
  EXPECT_EQ(prefs().getInt("GemsTotal"), reward(2, 3));
  EXPECT_EQ(gemLabel(), std::to_string(reward(2, 3)));
  EXPECT_EQ(prefs().getInt("Day2_Task3"), 0) << "cleared with the new day";
}

// The deadline is invariant text; one that cannot be read counts as absent
// (said in the log), and one further ahead than a day is brought back.
TEST_F(TaskBoard, TheStoredDeadlineIsReadSafely) {
  struct Case {
    const char* name;
    std::optional<PrefValue> stored;
    bool dayChanges;
    const char* deadlineAfter;
  };
  const Case cases[] = {
      {"two hours ahead", PrefValue{std::string("2026-05-01T14:00:00")}, false,
       "2026-05-01T14:00:00"},
      {"in a local format", PrefValue{std::string("5/1/2026 2:00:00 PM")}, true,
       "2026-05-02T12:00:00"},
      {"garbage", PrefValue{std::string("soon")}, true, "2026-05-02T12:00:00"},
      {"a number", PrefValue{20260501}, true, "2026-05-02T12:00:00"},
      {"missing", std::nullopt, true, "2026-05-02T12:00:00"},
      {"the clock was set back a week", PrefValue{std::string("2026-05-08T12:00:00")}, false,
       "2026-05-02T12:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make();
    runningDay(4, 0);
    if (c.stored)
      prefs().set("SavedDate", *c.stored);
    else
      prefs().remove("SavedDate");
    open();
    EXPECT_EQ(prefs().getInt("Day"), c.dayChanges ? 5 : 4);
    EXPECT_EQ(prefs().getString("SavedDate"), c.deadlineAfter);
    const auto lines = engine->log().take();
    const bool unreadable = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("deadline is unreadable") != std::string::npos;
    });
    EXPECT_EQ(unreadable, c.stored && c.dayChanges);
  }
}

TEST_F(TaskBoard, TheButtonOpensAndClosesTheBoardAndTheBackKeyClosesItFirst) {
  open();
  GameObject& popup = any("TasksPopup");
  EXPECT_FALSE(popup.activeSelf());
  EXPECT_EQ(press(any("TasksButton")), "");
  EXPECT_TRUE(popup.activeSelf());
  EXPECT_TRUE(engine->back());
  EXPECT_FALSE(popup.activeSelf());
  EXPECT_EQ(engine->sceneName(), "SelectionScreen");
  press(any("TasksButton"));
  EXPECT_EQ(press(any("CloseTasks")), "");
  EXPECT_FALSE(popup.activeSelf());
}

TEST_F(TaskBoard, ARefusedClaimChangesNothingShownButTheNotice) {
  runningDay(3, 3600);
  prefs().setInt("Win2Games", 2);
  prefs().setInt("GemsTotal", 40);
  open();
  showBoard();
  store->refusing = true;
  EXPECT_EQ(press(claim(3, 2)), "");
  EXPECT_TRUE(claim(3, 2).need<Button>().interactable);
  EXPECT_TRUE(markShown());
  EXPECT_FALSE(any("FlyGem2").activeSelf());
  EXPECT_TRUE(any("SaveNotice").activeSelf());
  run(0.5);
  EXPECT_EQ(gemLabel(), "40");
  EXPECT_EQ(prefs().getInt("GemsTotal"), 40);
  EXPECT_EQ(prefs().getInt("Day3_Task2"), 0);
  EXPECT_FALSE(errorLines(engine->log().take()).empty());
}

}  // namespace
}  // namespace bride
