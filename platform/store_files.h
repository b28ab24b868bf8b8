// Helpers on the files around a store, shared by the stores kept in the data folder.
#pragma once

#include <filesystem>

namespace bride {

// `file` with a suffix appended ("-wal", "-shm").
std::filesystem::path sidecar(const std::filesystem::path& file, const char* suffix);
// Whether anything (even a dangling link) is at `p`.
bool existsOrDangles(const std::filesystem::path& p);

}  // namespace bride
