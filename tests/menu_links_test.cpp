// The outside links given on the command line: only web addresses are taken,
// so a mistyped one is caught at the start instead of being refused silently
// when the player taps its button.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

TEST(MenuLinkOptions, ANonWebAddressIsABadCommandLineNamingItsOption) {
  for (const char* option : {"--store-page-prefix", "--developer-page", "--privacy-page"}) {
    SCOPED_TRACE(option);
    for (const char* cmd : {"run", "play"}) {
      std::string line = std::string(BRIDE_EXE) + " " + cmd + " " + option +
                         " mailto:someone@example.org" +
                         (std::string(cmd) == "run" ? " /dev/null" : " --seconds 0.1") + " 2>&1";
      std::string out;
      FILE* p = popen(line.c_str(), "r");
      ASSERT_NE(p, nullptr);
      std::array<char, 4096> buf{};
      for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
      int st = pclose(p);
      ASSERT_TRUE(WIFEXITED(st)) << out;
      EXPECT_EQ(WEXITSTATUS(st), 2) << cmd << ": " << out;
      EXPECT_NE(out.find(std::string(option) + ": takes an http:// or https:// address"),
                std::string::npos)
          << out;
    }
  }
}

// What a tap would refuse, the command line refuses too, saying why.
TEST(MenuLinkOptions, AnAddressATapWouldRefuseIsABadCommandLine) {
  const struct {
    const char* url;
    const char* why;
  } cases[] = {
      {"https://a.example/\nb", "control character (U+000A"},
      {"https://a.example/\xc2\x85", "control character (U+0085"},
      {"https:///privacy", "no host"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Single quotes keep every byte of the address for the shell.
    std::string line =
        std::string(BRIDE_EXE) + " run --privacy-page '" + c.url + "' /dev/null 2>&1";
    std::string out;
    FILE* p = popen(line.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf{};
    for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    int st = pclose(p);
    ASSERT_TRUE(WIFEXITED(st)) << out;
    EXPECT_EQ(WEXITSTATUS(st), 2) << out;
    EXPECT_NE(out.find("--privacy-page: takes an http:// or https:// address"), std::string::npos)
        << out;
    EXPECT_NE(out.find(c.why), std::string::npos) << out;
  }
}

}  // namespace
