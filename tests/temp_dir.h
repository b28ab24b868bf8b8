// A folder of one test's or benchmark's own in the system's temporary folder
// ($TMPDIR, else /tmp), removed with everything in it when it goes. mkdtemp
// makes each one fresh and unique, so tests running in parallel (ctest -j) or
// a run left over from a crash never share a folder. Shared by tests/ and
// bench/.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace bride {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "bride") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a temporary folder " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace bride
