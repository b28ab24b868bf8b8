// A SQLite file layer for tests that fails file operations on purpose, as a
// full disk, a locked file, a failing device or a file turned read-only does.
// It passes everything through to the default layer and counts the
// operations; from the Nth one on it answers with the chosen error.
#pragma once

#include <cstdint>

namespace bride {

enum class Fault {
  None,
  Full,      // writes and growth fail with SQLITE_FULL, until cleared
  Busy,      // lock requests fail with SQLITE_BUSY, until cleared
  IoError,   // every operation fails with an I/O error, until cleared
  ReadOnly,  // writes fail with SQLITE_READONLY, until cleared
};

class FaultVfs {
 public:
  // Registers the layer under name() (once per process).
  static FaultVfs& instance();
  static const char* name() { return "bride-fault"; }

  // Fails the operation that `kind` applies to once `n` of them have passed
  // (n = 0: the very next one), and every such operation after it; with
  // `once`, only that one (a passing hiccup rather than a lasting state).
  void failAfter(std::int64_t n, Fault kind, bool once = false);
  void clear() { failAfter(0, Fault::None); }
  // Operations of the armed kind seen since the last failAfter().
  std::int64_t seen() const { return seen_; }
  bool fired() const { return fired_; }

  // Used by the layer's own callbacks: the error for an operation, or 0.
  int check(bool isWrite, bool isLock, int ioCode);

 private:
  FaultVfs();
  Fault kind_ = Fault::None;
  std::int64_t after_ = 0;
  std::int64_t seen_ = 0;
  bool fired_ = false;
  bool once_ = false;
};

}  // namespace bride
