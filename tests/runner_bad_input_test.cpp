// Bad script input the runner must answer with a script error naming the
// line (exit 1), never an abort, an overflow or a wait without end: numbers
// beyond what a count, an index or the clock can hold, and a store that
// refuses a write. A clock run to the end of its dates stops there.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "game/game_controllers.h"
#include "platform/engine.h"
#include "refusing_store.h"
#include "runner/script_runner.h"

namespace bride {
namespace {

// Each row gives one run: the test builds a fresh engine and runner from it, feeds in the script
// text and compares the status and a piece of the output. The last three fields have defaults, so
// a row spells them out only when its error depends on them.
struct BadInput {
  const char* name;
  const char* script;
  int status;
  const char* output;  // must appear on standard error (status 1) or output (status 0)
  bool refusing = false;
  int fps = 60;
  float timeScale = 1;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.name;
}

// Empty on purpose: the test body builds everything a case needs, so no case starts with another's
// prefs or clock.
class RunnerBadInput : public ::testing::TestWithParam<BadInput> {};

// The runner is called in process, not as a `bride run` command, so that a case can hand the
// engine its own store and time scale.
TEST_P(RunnerBadInput, IsAScriptErrorNamingTheLine) {
  const BadInput& c = GetParam();
  auto store = std::make_unique<RefusingStore>();
  // Must be set before the store is moved into the engine below; after the move this pointer may
  // no longer be used.
  store->refusing = c.refusing;
  Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 1, 1080, 1920}, std::move(store));
  registerGameControllers(engine.controllers());
  engine.timeScale = c.timeScale;
  std::ostringstream out, err;
  ScriptRunner runner(engine, out, err, c.fps);
  std::istringstream script(c.script);
  EXPECT_EQ(runner.run(script), c.status) << err.str();
  // `str()` returns a temporary, which the const reference keeps alive to the end of the test.
  // Only the stream that belongs to the status is searched, so a successful row cannot match text
  // from standard error.
  const std::string& shown = c.status == 0 ? out.str() : err.str();
  // A substring is enough, which lets a row give only the start of a long message.
  EXPECT_NE(shown.find(c.output), std::string::npos) << "printed:\n" << out.str() << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Runner, RunnerBadInput,
    ::testing::Values(
        BadInput{"ChildIndexBeyondAnyCount", "open Splash\nprint #Bar/99999999999999999999999\n", 1,
                 "script error: line 2: the index 99999999999999999999999 is too large"},
        BadInput{"ArrayIndexBeyondAnyCount",
                 "open Splash\nexpect Velmora_Dressup.CharObj[99999999999999999999] = none\n", 1,
                 "script error: line 2: the index 99999999999999999999 is too large"},
        BadInput{"LargeButCountableIndexNamesNothing", "open Splash\nprint #Bar/2147483647\n", 0,
                 "none\n"},
        BadInput{"RefusedSetPref", "print pref.GemsTotal\nset pref GemsTotal int 5\n", 1,
                 "script error: line 2: set pref: the store refused the write: cannot set "
                 "GemsTotal",
                 true},
        BadInput{"RefusedDelPref", "del pref GemsTotal\n", 1,
                 "script error: line 1: del pref: the store refused the write", true},
        BadInput{"IntPrefBeyondAnInt", "set pref GemsTotal int 2147483648\n", 1,
                 "script error: line 1: an int pref needs a whole number from -2147483648"},
        BadInput{"ShiftClockBeyondTheDates", "set clock 2026-01-01T00:00:00\nshift clock 1e300\n",
                 1, "script error: line 2: shift clock: the clock would leave"},
        BadInput{"ShiftClockBeforeTheDates", "shift clock -1e12\n", 1,
                 "script error: line 1: shift clock: the clock would leave"},
        BadInput{"SetClockBeyondTheDates", "set clock 10000-01-01T00:00:00\n", 1,
                 "script error: line 1: a clock is YYYY-MM-DDTHH:MM:SS from "
                 "0000-01-01T00:00:00 to 9999-12-31T23:59:59"},
        BadInput{"ClockStopsAtTheLastDate",
                 "set clock 9999-12-31T23:59:58\nopen SelectionScreen\nwait 5\nprint clock\n"
                 "print pref.SavedDate\nprint pref.Day\n",
                 0, "9999-12-31T23:59:59\n9999-12-31T23:59:59\n1\n"},
        BadInput{"ShiftClockToTheLastDateIsFine",
                 "set clock 9999-12-31T23:58:59\nshift clock 1\nprint clock\n", 0,
                 "9999-12-31T23:59:59\n"},
        BadInput{"FrameCountTooLarge", "open Splash\nframe 1e300\n", 1,
                 "script error: line 2: the frame count is at most 5184000"},
        BadInput{"FrameCountNotWhole", "open Splash\nframe 2.5\n", 1,
                 "script error: line 2: the frame count is a whole number"},
        BadInput{"WaitTooLong", "open Splash\nwait 1e15\n", 1,
                 "script error: line 2: a wait is at most 86400 seconds"},
        BadInput{"WaitThatGameTimeNeverEnds", "open Splash\nwait 1\n", 1,
                 "script error: line 2: wait: game time did not reach its end in 86400 frames",
                 false, 1, 1e-9f},
        BadInput{"PointerBeyondAnyScreen", "pointer down 1e300 0\n", 1,
                 "script error: line 1: pointer: X and Y are pixels"},
        BadInput{"HandlerArgumentBeyondAnInt",
                 "open MainMenu\nevent Helper.SetSortingOrder Bar 1e300 0\n", 1,
                 "script error: line 2: Helper.SetSortingOrder: argument 2 must be a number from"},
        BadInput{"HandlerArgumentBeyondAFloat",
                 "open MainMenu\nevent Helper.PlaySound Button_Sound 1e300\n", 1,
                 "script error: line 2: Helper.PlaySound: argument 2 is too large"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bride
