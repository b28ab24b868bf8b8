// The diagnostic log's file in the player's data folder: "bride.log" holds the
// latest run, "bride.log.1" the one before, so the file never grows without
// bound and the run that went wrong is still there after a restart. Each line
// carries the local time it was written and reaches the disk at once, so a
// crash loses nothing already logged.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace bride {

class LogFile {
  struct OpenKey {};  // only open() makes log files
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  using File = std::unique_ptr<std::FILE, Closer>;

 public:
  static constexpr std::string_view kName = "bride.log";

  LogFile(OpenKey, File f, std::filesystem::path path)
      : file_(std::move(f)), path_(std::move(path)) {}

  // Opens `dir`/bride.log afresh, keeping an earlier one as bride.log.1; null,
  // with the reason naming the path in `error`, when it cannot be written.
  static std::unique_ptr<LogFile> open(const std::filesystem::path& dir, std::string& error);
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void write(std::string_view line);
  const std::filesystem::path& path() const { return path_; }

 private:
  File file_;
  std::filesystem::path path_;
};

}  // namespace bride
