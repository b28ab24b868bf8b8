// The window-and-sound library is loaded only when a picture or a window is
// asked for: a headless `bride run` maps no SDL library, its first `screenshot`
// opens libbride_media.so from the executable's folder, and without that file
// `screenshot` and `play` fail saying which file could not be loaded.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out;  // standard output and standard error together
};

Result shell(const std::string& cmd) {
  Result r{-1, {}};
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class MediaSplit : public ::testing::Test {
 protected:
  std::string script(const std::string& text) {
    std::string path = (dir_ / "script.bride").string();
    std::ofstream(path) << text;
    return path;
  }
  bride::TempDir dir_{"bride-media"};
};

// The loader's trace (LD_DEBUG=files) names every library the process opens.
TEST_F(MediaSplit, HeadlessRunLoadsSdlOnlyAtItsFirstScreenshot) {
  Result plain = shell("LD_DEBUG=files " + std::string(BRIDE_EXE) + " run " +
                       script("open Splash\nframe 2\nprint scene\n"));
  ASSERT_EQ(plain.status, 0) << plain.out;
  EXPECT_EQ(plain.out.find("libSDL2"), std::string::npos) << plain.out;
  EXPECT_EQ(plain.out.find("libbride_media.so"), std::string::npos) << plain.out;

  const fs::path png = dir_ / "shot.png";
  Result shot = shell("LD_DEBUG=files " + std::string(BRIDE_EXE) + " run --screen 90x160 " +
                      script("open Splash\nframe 2\nscreenshot " + png.string() + "\n"));
  ASSERT_EQ(shot.status, 0) << shot.out;
  const std::string media = (fs::path(BRIDE_EXE).parent_path() / "libbride_media.so").string();
  EXPECT_NE(shot.out.find("file=" + media), std::string::npos) << shot.out;
  std::ifstream in(png, std::ios::binary);
  std::string head(8, '\0');
  in.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
}

// A copy of the executable in a folder without the library beside it.
TEST_F(MediaSplit, MissingLibraryFailsScreenshotAndPlayNamingTheFile) {
  const fs::path exe = dir_ / "bride";
  fs::copy_file(BRIDE_EXE, exe);
  const std::string missing =
      "cannot load the window and sound library " + (dir_ / "libbride_media.so").string() + ": ";

  struct Case {
    const char* name;
    std::string args;
    std::string output;
  };
  const Case cases[] = {
      {"screenshot", "run " + script("open Splash\nscreenshot " + (dir_ / "x.png").string() + "\n"),
       "script error: line 2: screenshot: " + missing},
      {"play", "play --seconds 1 --data " + (dir_ / "data").string(), "bride: " + missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = shell(exe.string() + " " + c.args);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(c.output), std::string::npos) << r.out;
  }
  // Headless runs need nothing from it.
  EXPECT_EQ(shell(exe.string() + " run " + script("open Splash\nframe 2\n")).status, 0);
}

}  // namespace
