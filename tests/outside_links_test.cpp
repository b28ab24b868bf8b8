// Outside links: which addresses the device hands to the browser, and the
// opener's child processes, each collected once it ends so opening links
// leaves no dead process behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device.h"

namespace bride {
namespace {

struct LinkCase {
  const char* name;
  std::string url;
  const char* problem;  // nullptr: opened
};
void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class OutsideLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(OutsideLinks, OpenedOrRefusedWithAReason) {
  const LinkCase& c = GetParam();
  Device device;
  std::vector<std::string> opened;
  device.setOpener([&](const std::string& url) { opened.push_back(url); });
  const auto problem = linkProblem(c.url);
  EXPECT_EQ(device.openUrl(c.url), c.problem == nullptr);
  if (c.problem) {
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(device.takeLinks().empty());
  } else {
    EXPECT_FALSE(problem) << *problem;
    EXPECT_EQ(opened, std::vector<std::string>{c.url});
    EXPECT_EQ(device.takeLinks(), std::vector<std::string>{c.url});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Device, OutsideLinks,
    ::testing::Values(
        LinkCase{"Https", "https://bridestudio.example/privacy.html", nullptr},
        LinkCase{"HttpWithPortQueryAndUser", "http://me@store.example:8080/app?id=a&b=%0A#top",
                 nullptr},
        LinkCase{"SchemeInCapitals", "HTTPS://Store.Example/", nullptr},
        LinkCase{"BracketedHost", "https://[2001:db8::1]:443/x", nullptr},
        LinkCase{"NonAsciiText", "https://bridestudio.example/dulhan-\xe0\xa4\xa6", nullptr},
        LinkCase{"OtherScheme", "mailto:someone@example.org", "not an http:// or https://"},
        LinkCase{"Script", "javascript:alert(1)", "not an http:// or https://"},
        LinkCase{"FileScheme", "file:///etc/passwd", "not an http:// or https://"},
        LinkCase{"LeadingSpace", " https://a.example/", "not an http:// or https://"},
        LinkCase{"NoHost", "https://", "no host"},
        LinkCase{"NoHostBeforePath", "http:///etc/passwd", "no host"},
        LinkCase{"OnlyAUser", "https://me@/x", "no host"},
        LinkCase{"OnlyAPort", "https://:80/x", "no host"},
        LinkCase{"PortNotANumber", "https://a.example:80x/", "port is not a number"},
        LinkCase{"Newline", "https://a.example/\nb", "control character (U+000A, at byte 19)"},
        LinkCase{"Nul", std::string("https://a.example/\0b", 20), "control character (U+0000"},
        LinkCase{"Escape", "https://a.example/\x1b[2J", "control character (U+001B"},
        LinkCase{"Delete", "https://a.example/\x7f", "control character (U+007F"},
        LinkCase{"NextLineInUtf8", "https://a.example/\xc2\x85x", "control character (U+0085"},
        LinkCase{"LastC1InUtf8", "https://a.example/\xc2\x9f", "control character (U+009F"},
        LinkCase{"ControlInTheHost", "https://a\texample/", "control character (U+0009"},
        LinkCase{"LoneC1Byte", "https://a.example/\x85", "not valid UTF-8 (at byte 19)"},
        LinkCase{"OverlongNextLine", "https://a.example/\xe0\x82\x85", "not valid UTF-8"},
        LinkCase{"CutShort", "https://a.example/\xe0\xa4", "not valid UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// This process's children and their states ('Z' for one ended and not
// collected), from /proc.
std::vector<std::pair<int, char>> children() {
  std::vector<std::pair<int, char>> out;
  DIR* dir = opendir("/proc");
  if (!dir) return out;
  while (dirent* e = readdir(dir)) {
    const int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (name) state ppid ...": the name may hold spaces and brackets.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == getpid()) out.emplace_back(pid, state);
  }
  closedir(dir);
  return out;
}

TEST(ProgramOpener, OpenedLinksLeaveNoDeadProcess) {
  ASSERT_TRUE(children().empty()) << "the test starts with children of its own";
  Device device;
  // A stand-in for the browser that ends at once.
  ProgramOpener opener("true");
  device.setOpener([&](const std::string& url) { EXPECT_TRUE(opener.open(url)); },
                   [&] { opener.reap(); });
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(device.openUrl("https://bridestudio.example/" + std::to_string(i)));
  // Earlier children may be collected as later links open; the last one
  // cannot have been.
  EXPECT_GE(opener.running(), 1u);
  // Each child has ended (waited for without collecting it, so it is left
  // as the dead process the opener must collect).
  for (auto [pid, state] : children()) {
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
  }
  // The next frame collects them all, without waiting.
  device.advance(1.0 / 60);
  EXPECT_EQ(opener.running(), 0u);
  EXPECT_TRUE(children().empty());
}

TEST(ProgramOpener, AProgramThatCannotStartLeavesNothingToCollect) {
  ProgramOpener opener("no-such-browser-opener");
  EXPECT_FALSE(opener.open("https://bridestudio.example/"));
  EXPECT_EQ(opener.running(), 0u);
  EXPECT_TRUE(children().empty());
}

}  // namespace
}  // namespace bride
