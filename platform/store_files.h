// Helpers on the files around a store, shared by the stores kept in the data folder.
#pragma once

#include <cstdint>
#include <filesystem>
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

// The commits of every store of this process (the progress, the lookbook) so
// far. The browser page keeps the data folder in the browser's own storage
// and copies it there after each frame in which this count moved.
std::uint64_t storeCommits();
// Counts the commits of a store's connection from now on.
void countCommits(sqlite3* db);

}  // namespace bride
