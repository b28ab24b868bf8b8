// A script's first line "# options: ..." (recordings start so) gives `bride
// run` its options, the command line's winning; it may not choose where
// progress is written. And the errors of the commands recordings are written in.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace {

// A status of -1 stands for a run that did not exit normally, such as one ended by a signal, so it
// matches no expected status.
struct Result {
  int status;
  std::string out;  // standard output and standard error together
};

// The arguments go into the shell command unquoted, so one string can carry several options and an
// empty one adds none. The script's directory belongs to this call alone.
Result runBride(const std::string& args, const std::string& script) {
  bride::TempDir dir("bride-options-line");
  const std::string path = (dir / "script.bride").string();
  // The stream is a temporary that ends with this statement, so the file is flushed and closed
  // before the child process opens it.
  std::ofstream(path) << script;
  const std::string cmd = std::string(BRIDE_EXE) + " run " + args + " " + path + " 2>&1";
  Result r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  // Read to the end before `pclose`: closing the pipe early would lose output and could end the
  // child with SIGPIPE, changing its status.
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(RunnerOptionsLine, TheFirstLineGivesOptionsAndTheCommandLineWins) {
  const std::string script =
      "# options: --now 2026-05-01T09:00:00 --fps 30 --screen 600x1024\n"
      "open Splash\nframe 15\nprint clock\nprint time\n";
  EXPECT_EQ(runBride("", script).out, "2026-05-01T09:00:00\n0.5\n");
  EXPECT_EQ(runBride("--now 2027-01-01T00:00:00", script).out, "2027-01-01T00:00:00\n0.5\n");
  // Only the first line counts.
  EXPECT_EQ(runBride("--now 2026-01-01T00:00:00",
                     "open Splash\n# options: --fps 30\nframe 15\nprint time\n")
                .out,
            "0.25\n");
}

// Status 2 sets a bad options line apart from a script error, which exits with 1. `--data` is
// tried both with a space and with an equals sign, since both spellings must be caught.
TEST(RunnerOptionsLine, BadOrForbiddenOptionsExitWith2NamingTheLine) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"# options: --data /tmp/elsewhere\n", "may not choose --data"},
      {"# options: --data=/tmp/elsewhere\n", "may not choose --data"},
      {"# options: --speed 2\n", "the options line of"},
      {"# options: --screen wide\n", "--screen takes WxH"},
      {"# options: --now \"2026\n", "not closed"},
  };
  // The added `open Splash` is a good command, so the failure can come only from the options line.
  for (const auto& c : cases) {
    const Result r = runBride("", std::string(c.line) + "open Splash\n");
    EXPECT_EQ(r.status, 2) << c.line << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.line << r.out;
  }
}

// 2000000000 draws still fit in an int, so that row meets the limit on draws and not a parsing
// error. The rival totals `x` and `2.5` have separate messages: one is no number, the other is a
// number but not whole.
TEST(RunnerOptionsLine, RecordingCommandsNameWhatIsWrong) {
  const struct {
    const char* script;
    const char* says;
  } cases[] = {
      {"set random 5 x\n", "line 1: the draws must be a whole number, got \"x\""},
      {"set random -1 0\n", "line 1: the seed must be a whole number"},
      {"set random 1 2000000000\n", "at most 1000000000 draws"},
      {"ads show popup\n", "line 1: ads show takes banner, mrec or interstitial"},
      {"ads video end maybe\n", "line 1: ads video end takes watched or skipped"},
      {"open loaded Nowhere\n", "line 1: cannot open \"Nowhere\""},
      {"keyboard text \"a\"\n", "line 1: no scene is open"},
      {"open Splash\nkeyboard erase now\n", "line 2: usage: keyboard erase"},
      {"add look topmodel 3 x 2026-01-01T10:00:00\n", "the rival's total must be a number"},
      {"add look topmodel 3 2.5 2026-01-01T10:00:00\n", "totals are whole numbers"},
      {"add look topmodel 3 2 yesterday\n", "a look's date is YYYY-MM-DDTHH:MM:SS"},
  };
  // The cases have no names, so each failure message starts with the script itself.
  for (const auto& c : cases) {
    const Result r = runBride("", c.script);
    EXPECT_EQ(r.status, 1) << c.script << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.script << r.out;
  }
}

}  // namespace
