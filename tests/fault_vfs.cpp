// The failing file layer: every file the store opens through it is wrapped, and
// each operation asks FaultVfs::check() whether it is the one to fail.
#include "fault_vfs.h"

#include <sqlite3.h>

#include <stdexcept>

namespace bride {
namespace {

sqlite3_vfs* real() {
  static sqlite3_vfs* const base = sqlite3_vfs_find(nullptr);
  return base;
}

struct FaultFile {
  sqlite3_file base;
  sqlite3_file* inner;  // lives right after this struct
};

sqlite3_file* inner(sqlite3_file* f) {
  return reinterpret_cast<FaultFile*>(f)->inner;
}

int fault(bool isWrite, bool isLock, int ioCode) {
  return FaultVfs::instance().check(isWrite, isLock, ioCode);
}

int xClose(sqlite3_file* f) {
  return inner(f)->pMethods->xClose(inner(f));
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
  if (int rc = fault(false, false, SQLITE_IOERR_READ)) return rc;
  return inner(f)->pMethods->xRead(inner(f), buf, n, at);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  if (int rc = fault(true, false, SQLITE_IOERR_WRITE)) return rc;
  return inner(f)->pMethods->xWrite(inner(f), buf, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (int rc = fault(true, false, SQLITE_IOERR_TRUNCATE)) return rc;
  return inner(f)->pMethods->xTruncate(inner(f), size);
}
int xSync(sqlite3_file* f, int flags) {
  if (int rc = fault(true, false, SQLITE_IOERR_FSYNC)) return rc;
  return inner(f)->pMethods->xSync(inner(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
  if (int rc = fault(false, false, SQLITE_IOERR_FSTAT)) return rc;
  return inner(f)->pMethods->xFileSize(inner(f), size);
}
int xLock(sqlite3_file* f, int level) {
  if (int rc = fault(false, true, SQLITE_IOERR_LOCK)) return rc;
  return inner(f)->pMethods->xLock(inner(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
  return inner(f)->pMethods->xUnlock(inner(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
  return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
  return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
  return inner(f)->pMethods->xSectorSize(inner(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
  return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // Only growing the index can fail (a full disk); mapping what is there cannot.
  if (int rc = extend ? fault(true, false, SQLITE_IOERR_SHMMAP) : 0) {
    *out = nullptr;  // as the system's layer leaves it on failure
    // The system's layer reports a region it cannot grow, full disk or
    // read-only alike, as SQLITE_IOERR_SHMSIZE. A plain SQLITE_READONLY from
    // here means "mapped, but read-only", and SQLite would go on to read
    // through the null region.
    return rc == SQLITE_FULL || rc == SQLITE_READONLY ? SQLITE_IOERR_SHMSIZE : rc;
  }
  return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  // A writer's exclusive locks are the ones another process holds against it;
  // a busy reader lock only sends SQLite round its own retry loop with sleeps.
  if (!(flags & SQLITE_SHM_UNLOCK))
    if (int rc = fault(false, (flags & SQLITE_SHM_EXCLUSIVE) != 0, SQLITE_IOERR_SHMLOCK)) return rc;
  return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
  inner(f)->pMethods->xShmBarrier(inner(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
  return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return inner(f)->pMethods->xFetch(inner(f), at, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  return inner(f)->pMethods->xUnfetch(inner(f), at, p);
}

const sqlite3_io_methods kMethods = {3,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     xFetch,
                                     xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<FaultFile*>(f);
  file->base.pMethods = nullptr;
  file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
  if (int rc = fault(false, false, SQLITE_CANTOPEN)) return rc;
  const int rc = real()->xOpen(real(), name, file->inner, flags, outFlags);
  if (file->inner->pMethods) file->base.pMethods = &kMethods;
  return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
  if (int rc = fault(true, false, SQLITE_IOERR_DELETE)) return rc;
  return real()->xDelete(real(), name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return real()->xAccess(real(), name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return real()->xFullPathname(real(), name, n, out);
}
int xRandomness(sqlite3_vfs*, int n, char* out) {
  return real()->xRandomness(real(), n, out);
}
// SQLite's waits for a lock count the time they asked for, not the time that
// passed, so answering at once keeps every retry and costs the tests nothing.
int xSleep(sqlite3_vfs*, int micros) {
  return micros;
}
int xCurrentTime(sqlite3_vfs*, double* out) {
  return real()->xCurrentTime(real(), out);
}
int xGetLastError(sqlite3_vfs*, int n, char* out) {
  return real()->xGetLastError(real(), n, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return real()->xCurrentTimeInt64(real(), out);
}

}  // namespace

FaultVfs::FaultVfs() {
  static sqlite3_vfs vfs{};
  vfs.iVersion = 2;
  vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + real()->szOsFile;
  vfs.mxPathname = real()->mxPathname;
  vfs.zName = name();
  vfs.xOpen = xOpen;
  vfs.xDelete = xDelete;
  vfs.xAccess = xAccess;
  vfs.xFullPathname = xFullPathname;
  vfs.xRandomness = xRandomness;
  vfs.xSleep = xSleep;
  vfs.xCurrentTime = xCurrentTime;
  vfs.xGetLastError = xGetLastError;
  vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
  if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK)
    throw std::runtime_error("cannot register the failing file layer");
}

FaultVfs& FaultVfs::instance() {
  static FaultVfs vfs;
  return vfs;
}

void FaultVfs::failAfter(std::int64_t n, Fault kind, bool once) {
  kind_ = kind;
  once_ = once;
  after_ = n;
  seen_ = 0;
  fired_ = false;
}

int FaultVfs::check(bool isWrite, bool isLock, int ioCode) {
  int code = 0;
  switch (kind_) {
    case Fault::None:
      return 0;
    case Fault::Full:
      if (isWrite) code = SQLITE_FULL;
      break;
    case Fault::Busy:
      if (isLock) code = SQLITE_BUSY;
      break;
    case Fault::IoError:
      code = ioCode;
      break;
    case Fault::ReadOnly:
      if (isWrite) code = SQLITE_READONLY;
      break;
  }
  if (!code) return 0;
  if (seen_++ < after_) return 0;
  if (once_ && fired_) return 0;
  fired_ = true;
  return code;
}

}  // namespace bride
