// A session played in the window under a virtual X display, with real mouse
// clicks, a drag and keys (xdotool), recorded with --record, then replayed
// headless by `bride run`: the replay passes the recording's own closing
// checks, leaves the same store, and draws the F12 screenshot's frame pixel
// for pixel. The F11 recording of the same session replays to its end too.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/prefs.h"
#include "temp_dir.h"

namespace bride {
namespace {

bool onPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  return false;
}

// Runs a shell command; its exit status and what it printed.
int shell(const std::string& cmd, std::string& out) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  const int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::pair<std::string, PrefValue>> storeIn(const std::filesystem::path& dir) {
  return openSqliteStore(dir).store->entries();
}

TEST(WindowReplay, ASessionPlayedInTheWindowReplaysToTheSameStoreAndPicture) {
  if (!onPath("xvfb-run") || !onPath("xdotool"))
    GTEST_SKIP() << "needs xvfb-run and xdotool (Debian packages xvfb, xdotool)";
  TempDir dir("bride-replay");
  // The X server's libraries keep allocations a sanitized build's leak check
  // would report; the recorder's own code is leak-checked in process.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string said;
  const int played = shell(
      "xvfb-run -a -s '-screen 0 1080x2400x24' env ASAN_OPTIONS=" + std::string(asan ? asan : "") +
          ":detect_leaks=0 bash " BRIDE_TEST_DIR "/play_a_session.sh " BRIDE_EXE " " + dir.str(),
      said);
  ASSERT_EQ(played, 0) << said << fileText(dir / "console.txt");
  const std::string script = fileText(dir / "session.bride");
  for (const char* line : {"\nopen MainMenu\n", "\npointer down 76 331\n", "\nads close\n",
                           "\npointer move 330 505\n", "\nexpect pref.SoundState = off\n"})
    EXPECT_NE(script.find(line), std::string::npos) << line << " in\n" << script;

  said.clear();
  const int replayed =
      shell("cd " + dir.str() + " && " BRIDE_EXE " run --data replay session.bride", said);
  ASSERT_EQ(replayed, 0) << said << script;
  EXPECT_EQ(storeIn(dir / "replay"), storeIn(dir / "data"));

  std::filesystem::path shot, again;
  for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = f.path().filename().string();
    if (!name.starts_with("bride-screenshot-")) continue;
    (name.ends_with("-replayed.png") ? again : shot) = f.path();
  }
  ASSERT_FALSE(shot.empty()) << "no screenshot from the window";
  ASSERT_FALSE(again.empty()) << "the replay drew no screenshot\n" << script;
  // The same pixels make the same file: both are written by one encoder.
  EXPECT_TRUE(fileText(shot) == fileText(again)) << shot << " and " << again << " differ";

  std::filesystem::path recent;
  for (const auto& f : std::filesystem::directory_iterator(dir.path()))
    if (f.path().filename().string().starts_with("bride-recording-")) recent = f.path();
  ASSERT_FALSE(recent.empty()) << "F11 wrote no recording";
  said.clear();
  EXPECT_EQ(shell("cd " + dir.str() + " && " BRIDE_EXE " run " + recent.string(), said), 0)
      << said << fileText(recent);
}

}  // namespace
}  // namespace bride
