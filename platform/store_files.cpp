// The files around a store: where a damaged one is moved aside (never
// deleted, never over an earlier copy), a log left without its file, and the
// folder the game keeps its stores in.
#include "platform/store_files.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "platform/prefs.h"

namespace bride {

std::filesystem::path sidecar(const std::filesystem::path& file, const char* suffix) {
  return std::filesystem::path(file.string() + suffix);
}

namespace {
std::atomic<std::uint64_t> commits{0};
}  // namespace

std::uint64_t storeCommits() {
  return commits.load(std::memory_order_relaxed);
}

void countCommits(sqlite3* db) {
  // Called as a commit begins; the frame that made it ends after it is done.
  sqlite3_commit_hook(
      db,
      [](void*) {
        commits.fetch_add(1, std::memory_order_relaxed);
        return 0;  // never vetoes the commit
      },
      nullptr);
}

int storeOpenFlags(StoreAccess access) {
  const int how = access == StoreAccess::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                  : access == StoreAccess::ReadWithoutIndexFile ? SQLITE_OPEN_READWRITE
                  : access == StoreAccess::ReadSettledFile ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                                                           : SQLITE_OPEN_READONLY;
  return how | SQLITE_OPEN_NOMUTEX;
}

std::string storeOpenName(const std::filesystem::path& file, StoreAccess access) {
  return access == StoreAccess::ReadSettledFile ? settledFileUri(file) : file.string();
}

bool existsOrDangles(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

// A name no file (and no sidecar of one) has yet, so nothing earlier gets overwritten.
std::filesystem::path asideName(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.string() + ".damaged-" + stamp;
  for (int n = 1;; ++n) {
    std::filesystem::path candidate(n == 1 ? base : base + "-" + std::to_string(n));
    if (!existsOrDangles(candidate) && !existsOrDangles(sidecar(candidate, "-wal")) &&
        !existsOrDangles(sidecar(candidate, "-shm"))) {
      return candidate;
    }
  }
}

// The log travels with its file so the moved copy still opens as it was, and so a
// stale log is never replayed into the fresh store. Returns where each piece went.
std::vector<std::filesystem::path> moveStoreAside(const std::filesystem::path& file) {
  const std::filesystem::path aside = asideName(file);
  std::vector<std::filesystem::path> moved;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::filesystem::path from = sidecar(file, suffix);
    if (!existsOrDangles(from)) continue;
    std::error_code ec;
    std::filesystem::rename(from, sidecar(aside, suffix), ec);
    if (ec) {
      throw std::runtime_error("cannot move damaged store file " + from.string() +
                               " aside: " + ec.message());
    }
    moved.push_back(sidecar(aside, suffix));
  }
  return moved;
}

// SQLite deletes a log whose database file is empty or gone; the log may be the
// only copy of the player's progress, so it is treated as damage and kept.
std::optional<std::string> strandedLog(const std::filesystem::path& file) {
  if (!existsOrDangles(sidecar(file, "-wal"))) return std::nullopt;
  std::error_code ec;
  const bool missing = !existsOrDangles(file);
  if (missing || (std::filesystem::is_regular_file(file, ec) &&
                  std::filesystem::file_size(file, ec) == 0 && !ec)) {
    return std::string("the database file was ") + (missing ? "missing" : "empty") +
           " but its write-ahead log was left behind";
  }
  return std::nullopt;
}

// `file` as a URI naming it as a file that does not change. Every byte but
// the plainest is escaped, so nothing in the path can act as a parameter.
std::string settledFileUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  const std::string path = std::filesystem::absolute(file).string();
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '.' || c == '-' || c == '_') {
      uri.push_back(c);
    } else {
      constexpr const char* kHex = "0123456789ABCDEF";
      uri += {'%', kHex[u >> 4], kHex[u & 15]};
    }
  }
  return uri + "?immutable=1";
}

std::filesystem::path defaultDataDir() {
  // Relative values are ignored, as the base-directory convention asks.
  if (const char* xdg = std::getenv("XDG_DATA_HOME");
      xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "bride-studio";
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* user = ::getpwuid(::getuid());
    home = user && user->pw_dir ? user->pw_dir : ".";
  }
  return std::filesystem::path(home) / ".local" / "share" / "bride-studio";
}

}  // namespace bride
