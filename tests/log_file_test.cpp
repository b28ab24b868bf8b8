// The diagnostic log's file: each run starts it afresh and keeps the run before
// as bride.log.1; a folder it cannot write is named in the error.
#include "platform/log_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "temp_dir.h"

namespace bride {
namespace {

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LogFile, EachRunWritesAFreshFileAndKeepsTheRunBefore) {
  TempDir dir("bride-log");
  for (const char* run : {"first", "second", "third"}) {
    std::string error;
    auto log = LogFile::open(dir.path(), error);
    ASSERT_NE(log, nullptr) << error;
    log->write(run);
    log->write("error: something");
    // On disk at once: a crash right after loses nothing.
    const std::string text = fileText(dir / "bride.log");
    EXPECT_NE(text.find(std::string(" ") + run + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" error: something\n"), std::string::npos) << text;
  }
  EXPECT_EQ(fileText(dir / "bride.log").find("second"), std::string::npos);
  EXPECT_NE(fileText(dir / "bride.log.1").find(" second\n"), std::string::npos);
  EXPECT_EQ(fileText(dir / "bride.log.1").find("first"), std::string::npos);
}

TEST(LogFile, AFolderItCannotWriteIsNamed) {
  TempDir dir("bride-log");
  std::string error;
  EXPECT_EQ(LogFile::open(dir / "no" / "such" / "folder", error), nullptr);
  EXPECT_NE(error.find((dir / "no" / "such" / "folder" / "bride.log").string()), std::string::npos)
      << error;
}

}  // namespace
}  // namespace bride
