// A disk that fills up on demand, for the store's tests: SQLite's default file system
// wrapped so that, while `full` is set, every write that would need space fails as a
// full disk does (SQLITE_FULL from a write, an I/O error with ENOSPC from the shared
// memory). Installed as the default file system of the test process; while not full it
// passes everything through.
#pragma once
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <map>

namespace engine::testing {

class FullDisk {
 public:
  static void Install() {
    static const bool installed = [] {
      real() = sqlite3_vfs_find(nullptr);
      static sqlite3_vfs vfs = *real();
      vfs.zName = "full-disk";
      vfs.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
      vfs.xOpen = Open;
      vfs.xGetLastError = LastError;
      sqlite3_vfs_register(&vfs, 1);
      return true;
    }();
    (void)installed;
  }
  static std::atomic<bool>& full() {
    static std::atomic<bool> f{false};
    return f;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the real file, just after this header
  };
  static sqlite3_vfs*& real() {
    static sqlite3_vfs* v = nullptr;
    return v;
  }
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static int& lastError() {
    static int e = 0;
    return e;
  }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = real()->xOpen(real(), name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? Methods(file->real->pMethods) : nullptr;
    return rc;
  }
  static int LastError(sqlite3_vfs*, int n, char* text) {
    if (lastError() != 0) return lastError();
    return real()->xGetLastError(real(), n, text);
  }

  static const sqlite3_io_methods* Methods(const sqlite3_io_methods* realMethods) {
    // One wrapped table for each of the real ones (files may differ in their locking).
    static std::map<const sqlite3_io_methods*, sqlite3_io_methods> wrappedTables;
    if (auto it = wrappedTables.find(realMethods); it != wrappedTables.end()) return &it->second;
    sqlite3_io_methods& m = wrappedTables[realMethods];
    m = *realMethods;
    m.xClose = [](sqlite3_file* f) {
      const int rc = Real(f)->pMethods->xClose(Real(f));
      f->pMethods = nullptr;
      return rc;
    };
    m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
      return Real(f)->pMethods->xRead(Real(f), p, n, at);
    };
    m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
      if (full()) {
        lastError() = ENOSPC;
        return SQLITE_FULL;
      }
      lastError() = 0;
      return Real(f)->pMethods->xWrite(Real(f), p, n, at);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); };
    m.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); };
    m.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
    m.xUnlock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
    m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
      // Growing the shared memory needs space: refused as the OS refuses it.
      if (full() && extend) {
        lastError() = ENOSPC;
        return SQLITE_IOERR_SHMSIZE;
      }
      return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
      return Real(f)->pMethods->xFetch(Real(f), at, n, p);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); };
    return &m;
  }
};

}  // namespace engine::testing
