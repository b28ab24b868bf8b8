// Helpers on the files around a store, shared by the stores kept in the data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

struct sqlite3;

namespace bride {

// `file` with a suffix appended ("-wal", "-shm").
std::filesystem::path sidecar(const std::filesystem::path& file, const char* suffix);
// Whether anything (even a dangling link) is at `p`.
bool existsOrDangles(const std::filesystem::path& p);
// `file` as an SQLite URI naming it as a file that does not change (read in a
// read-only folder when no log lies beside it). Every byte but the plainest is
// escaped, so nothing in the path can act as a parameter.
std::string settledFileUri(const std::filesystem::path& file);

// How a store's file is opened: for writing, or only to show what a file that
// cannot be written holds: through the shared index file beside it; when that
// cannot be made or grown (a full disk), through an index kept in memory; and
// when its folder is read-only and no log is beside it (nothing but the file
// to read, and no other program able to change it there), as a file that does
// not change.
enum class StoreAccess { Write, Read, ReadWithoutIndexFile, ReadSettledFile };

// sqlite3_open_v2's flags and file name for opening `file` that way. One
// store belongs to one thread, so SQLite's own per-call mutex is left out. The
// connection that keeps its index in memory must hold the file's exclusive
// lock, which a file opened only for reading cannot take: it opens for
// writing and the store keeps it from writing anything.
int storeOpenFlags(StoreAccess access);
std::string storeOpenName(const std::filesystem::path& file, StoreAccess access);

// Opens an existing store that cannot be written, to read it: `open(access)`
// makes the store or throws std::runtime_error; each way of reading is tried
// in turn, the settled-file way only when `writableDir` is false and no log
// lies beside `file`. Throws what the last way tried threw.
template <class Open>
auto openToRead(const std::filesystem::path& file, bool writableDir, Open open)
    -> decltype(open(StoreAccess::Read)) {
  try {
    return open(StoreAccess::Read);
  } catch (const std::runtime_error&) {
  }
  try {
    return open(StoreAccess::ReadWithoutIndexFile);
  } catch (const std::runtime_error&) {
    if (writableDir || existsOrDangles(sidecar(file, "-wal"))) throw;
  }
  return open(StoreAccess::ReadSettledFile);
}

// The commits of every store of this process (the progress, the lookbook) so
// far. The browser page keeps the data folder in the browser's own storage
// and copies it there after each frame in which this count moved.
std::uint64_t storeCommits();
// Counts the commits of a store's connection from now on.
void countCommits(sqlite3* db);

}  // namespace bride
