// The diagnostic log's file (see log_file.h).
#include "platform/log_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace bride {

// Moves the previous run's log to a single backup name, replacing any older backup, then starts an
// empty log to which write() appends stamped lines.
std::unique_ptr<LogFile> LogFile::open(const std::filesystem::path& dir, std::string& error) {
  const std::filesystem::path path = dir / kName;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::filesystem::path previous = path;
    previous += ".1";
    std::filesystem::rename(path, previous, ec);  // a failed keep still logs this run
  }
  // Mode "w" also empties an old log still in place because the rename failed.
  File f(std::fopen(path.c_str(), "w"));
  if (!f) {
    error = "cannot write the log file " + path.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<LogFile>(OpenKey{}, std::move(f), path);
}

void LogFile::write(std::string_view line) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[16];
  // A stamp such as "09:05:07 " needs ten bytes with its terminator, so sixteen suffice.
  std::strftime(stamp, sizeof stamp, "%H:%M:%S ", &local);
  std::fputs(stamp, file_.get());
  // Written by length, since a string_view need not end in a null byte.
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fputc('\n', file_.get());
  std::fflush(file_.get());
}

}  // namespace bride
