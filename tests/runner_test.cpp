// The scripted runner as designers and CI use it: whole `bride run` processes,
// their exit status and what they print.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace {

// The status is the child's exit code, or -1 if it ended in another way.
struct Result {
  int status;
  std::string out;  // standard output and standard error together
};

// Runs one script in a process of its own and waits for it to finish. Since nothing is shared but
// what `args` points to, two calls can show what survives from one run to the next.
Result runBride(const std::string& args, const std::string& script) {
  bride::TempDir dir("bride-runner");
  std::string path = (dir / "script.bride").string();
  // The unnamed stream closes at the end of this statement, so the whole script is on disk before
  // the command starts.
  std::ofstream(path) << script;
  std::string cmd = std::string(BRIDE_EXE) + " run " + args + " " + path + " 2>&1";
  Result r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // `pclose` waits for the child and returns a wait status, not an exit code; the macros below
  // unpack it.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// A row holds the whole script, with its line breaks, because the messages it expects count lines
// from 1.
struct Case {
  const char* name;
  const char* script;
  int status;
  const char* output;  // must appear in the output
};
// Lets GoogleTest name the case in a failure instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class RunnerScripts : public ::testing::TestWithParam<Case> {};

// Standard error is merged into the output, so a row may expect an error message or printed text
// in the same field.
TEST_P(RunnerScripts, ExitStatusAndOutput) {
  const Case& c = GetParam();
  Result r = runBride("", c.script);
  EXPECT_EQ(r.status, c.status) << r.out;
  EXPECT_NE(r.out.find(c.output), std::string::npos) << "output was:\n" << r.out;
}

// A missing object prints as `none` with status 0, but pressing it or expecting something of it is
// an error. In NumbersCompareLoosely the scale's 0 equals 0.0004, while FailedExpectNamesLine
// shows that 1 is too far off. In PressUnderAHeldAdvertIsIgnored the time stays 4.3 through `wait
// 2`, because game time stands still while the advert is held; once it closes, 0.2 seconds are
// enough to reach the next scene. FrameCounts has 30 frames at the default 60 a second, so 0.5.
INSTANTIATE_TEST_SUITE_P(
    Runner, RunnerScripts,
    ::testing::Values(
        Case{"Comments", "# a comment\n\nopen Splash   # trailing\nprint scene\n", 0, "Splash\n"},
        Case{"FailedExpectNamesLine", "open Splash\nexpect #Bar:scale = 1 1 1\n", 1,
             "expect failed: line 2: #Bar:scale is 0 1 1, expected 1 1 1"},
        Case{"NumbersCompareLoosely", "open Splash\nexpect #Bar:scale = 0.0004 1 1\n", 0, ""},
        Case{"IgnoredPress", "open Splash\npress #Bar\n", 0, "ignored: press #Bar (no button)"},
        Case{"NoneForMissing", "open Splash\nprint #Nothing:pos\nprint #Bar:text\n", 0,
             "none\nnone\n"},
        Case{"PressOnNothingIsAnError", "open Splash\npress #Nothing\n", 1, "line 2"},
        Case{"ExpectOnNothingIsAnError", "open Splash\nexpect #Nothing:pos = 0 0 0\n", 1, "line 2"},
        Case{"UnknownCommand", "open Splash\nfly away\n", 1, "line 2: unknown command \"fly\""},
        Case{"UnfinishedCommandShowsItsForms", "set nothing\n", 1,
             "line 1: usage: set pref KEY int|string VALUE; set record FIELD VALUE; set clock"},
        Case{"UnknownScene", "open Nowhere\n", 1, "line 1: cannot open \"Nowhere\""},
        Case{"WaitNeedsScene", "wait 1\n", 1, "no scene is open"},
        Case{"UnclosedQuote", "print \"open\n", 1, "not closed"},
        Case{"UnknownHandler", "open Splash\nevent SplashScript.Fly_btn\n", 1,
             "SplashScript has no handler \"Fly_btn\""},
        Case{"QuotedTokens", "set pref Name string \"two words\"\nprint pref.Name\n", 0,
             "two words\n"},
        Case{"PrefsAbsentAndDeleted",
             "print pref.GemsTotal\nset pref GemsTotal int 5\nprint pref.GemsTotal\n"
             "del pref GemsTotal\nprint pref.GemsTotal\n",
             0, "absent\n5\nabsent\n"},
        Case{"BadIntPref", "set pref GemsTotal int five\n", 1, "whole number"},
        Case{"RecordFields",
             "set record ThemeName topmodel\nprint record.ThemeName\nprint record.Nope\n", 0,
             "topmodel\nnone\n"},
        Case{"ScreenshotUnwritable", "open Splash\nscreenshot /no/such/dir/x.png\n", 1,
             "line 2: screenshot: cannot write /no/such/dir/x.png"},
        Case{"PressUnderAHeldAdvertIsIgnored",
             "ads hold\nset record Scene_Name topmodel\nopen Loading\nwait 4.3\n"
             "press #Bar\nwait 2\nprint time\nads close\nwait 0.2\nprint scene\n",
             0, "ignored: press #Bar (under a full-screen advert)\n4.3\nTopModelDressup\n"},
        Case{"FrameCounts", "open Splash\nframe 30\nprint time\n", 0, "0.5\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Status 2 means that the run never got as far as the script's commands; a failing command gives
// 1.
TEST(Runner, BadCommandLineAndUnreadableScriptExitWith2) {
  EXPECT_EQ(runBride("--screen wide", "open Splash\n").status, 2);
  EXPECT_EQ(runBride("--now yesterday", "open Splash\n").status, 2);
  // One past the largest seed, and a negative one: refused, not wrapped.
  for (const char* seed : {"18446744073709551616", "-1"}) {
    // Wrapped to 64 bits, 18446744073709551616 would become 0 and -1 would become the largest
    // seed, and both would then be accepted.
    Result r = runBride(std::string("--seed ") + seed, "open Splash\n");
    EXPECT_EQ(r.status, 2) << seed;
    EXPECT_NE(r.out.find("--seed: takes a whole number from 0 to 18446744073709551615"),
              std::string::npos)
        << r.out;
  }
  // The largest seed itself must pass, which pins the limit from the other side.
  EXPECT_EQ(runBride("--seed 18446744073709551615", "open Splash\n").status, 0);
  // Play's length in game time: "nan" would pass a plain range check.
  for (const char* seconds : {"nan", "-1", "inf"}) {
    // `play` is started directly because `runBride` always passes `run` and a script file.
    const std::string cmd = std::string(BRIDE_EXE) + " play --seconds " + seconds + " 2>&1";
    // Redirections apply from left to right: errors go to the test's own output, and only what
    // `play` prints normally is dropped.
    EXPECT_EQ(WEXITSTATUS(std::system((cmd + " >/dev/null").c_str())), 2) << seconds;
  }
  int st = std::system((std::string(BRIDE_EXE) + " run /no/such/script 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(st), 2);
}

TEST(Runner, DataDirKeepsPrefsBetweenRuns) {
  bride::TempDir data("bride-data");
  // This test does not create the inner directory, so the path is one that the first run has to
  // cope with.
  const std::string dir = (data / "data").string();
  // Each call writes its script to a separate temporary directory, so the pref can reach the
  // second run only through `--data`.
  EXPECT_EQ(runBride("--data " + dir, "set pref GemsTotal int 120\n").status, 0);
  Result r = runBride("--data " + dir, "print pref.GemsTotal\n");
  EXPECT_EQ(r.out, "120\n");
  // Without --data every run starts fresh.
  EXPECT_EQ(runBride("", "print pref.GemsTotal\n").out, "absent\n");
}

// 23:59:30 plus 40 seconds crosses into the new year at 00:00:10. Shifts are in minutes: 60 adds
// an hour, and -0.5 takes 30 seconds off 12:00:00.
TEST(Runner, ClockStartsAtNowAndAdvancesWithGameTime) {
  Result r = runBride("--now 2026-12-31T23:59:30",
                      "open Splash\nwait 40\nprint clock\nshift clock 60\nprint clock\n"
                      "set clock 2027-02-28T12:00:00\nshift clock -0.5\nprint clock\n");
  EXPECT_EQ(r.out, "2027-01-01T00:00:10\n2027-01-01T01:00:10\n2027-02-28T11:59:30\n");
  // The last moment the command line takes is where the clock stops.
  r = runBride("--now 9999-12-31T23:59:59", "open Splash\nwait 5\nprint clock\n");
  // The exact match also shows that no error was printed, since the output includes standard
  // error.
  EXPECT_EQ(r.out, "9999-12-31T23:59:59\n");
}

}  // namespace
