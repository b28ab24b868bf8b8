// What opening a store does with each kind of damage, and with trouble that is
// not damage: a damaged file is set aside and every row still readable comes
// back in the fresh store; a healthy file that cannot be written is never set
// aside, and its progress stays visible.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fault_vfs.h"
#include "platform/prefs.h"
#include "temp_dir.h"

namespace bride {
namespace {

namespace fs = std::filesystem;
constexpr int kRows = 402;

void sql(const fs::path& file, const std::string& text) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// A store of 402 rows, half ints and half strings, closed cleanly.
void writeStore(const fs::path& dir) {
  auto store = openSqliteStore(dir).store;
  std::vector<std::pair<std::string, std::optional<PrefValue>>> rows;
  for (int i = 0; i < kRows; ++i) {
    const std::string key = "row" + std::to_string(1000 + i);
    if (i % 2)
      rows.push_back({key, PrefValue{std::string(40, 'a' + i % 26)}});
    else
      rows.push_back({key, PrefValue{i}});
  }
  store->setMany(rows);
}

int rowsKept(PrefStore& store) {
  int n = 0;
  for (int i = 0; i < kRows; ++i) n += store.has("row" + std::to_string(1000 + i)) ? 1 : 0;
  return n;
}

int setAside(const fs::path& dir) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    n += name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") &&
                 !name.ends_with("-shm")
             ? 1
             : 0;
  }
  return n;
}

// Rows of the kinds the store keeps that SQLite still finds by key in a
// damaged file (a lookup of each key written, read-only): what any reader
// could bring back without knowing more than the keys.
int readableRows(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(
      db,
      "SELECT 1 FROM prefs WHERE key = ?1 AND ((kind = 'int' AND typeof(value) = 'integer' AND "
      "value BETWEEN -2147483648 AND 2147483647) OR (kind = 'string' AND typeof(value) = 'text'))",
      -1, &s, nullptr);
  int n = 0;
  for (int i = 0; s && i < kRows; ++i) {
    const std::string key = "row" + std::to_string(1000 + i);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    n += sqlite3_step(s) == SQLITE_ROW ? 1 : 0;
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return n;
}

void damagePage(const fs::path& file, std::size_t page) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(page * 4096 + 100));
  const std::string junk(512, '\x5a');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST(StoreSalvage, EachKindOfDamageKeepsEveryReadableRow) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> damage;
    bool asideExpected;
    int leastKept;              // rows that must come back, whatever else is readable
    const char* said;           // part of the notice ("" for none)
    Fault fault = Fault::None;  // trouble the file layer makes while it opens
  };
  const Case cases[] = {
      {"one row of the wrong kind",
       [](const fs::path& f) {
         sql(f,
             "PRAGMA ignore_check_constraints = ON;"
             "UPDATE prefs SET value = 'lots' WHERE key = 'row1000'");
       },
       true, kRows - 1, "401 values that could still be read (1 of the wrong kind left out)"},
      {"one oversized integer",
       [](const fs::path& f) {
         sql(f,
             "PRAGMA ignore_check_constraints = ON;"
             "UPDATE prefs SET value = 5000000000 WHERE key = 'row1002'");
       },
       true, kRows - 1, "401 values that could still be read (1 of the wrong kind left out)"},
      {"the same layout written with other spacing",
       [](const fs::path& f) {
         sql(f,
             "ALTER TABLE prefs RENAME TO old;"
             "CREATE TABLE prefs(key text primary key not null, kind text not null, value not "
             "null) WITHOUT ROWID;"
             "INSERT INTO prefs SELECT * FROM old; DROP TABLE old;");
       },
       false, kRows, ""},
      {"a read-only file", [](const fs::path&) {}, false, kRows, "cannot be written",
       Fault::ReadOnly},
      {"half the file cut off", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); },
       true, 90, "values that could still be read"},
      {"garbage in one page", [](const fs::path& f) { damagePage(f, 5); }, true, 300,
       "values that could still be read"},
      {"garbage in two pages with a sound one between",
       [](const fs::path& f) {
         damagePage(f, 2);
         damagePage(f, 4);
       },
       true, 190, "values that could still be read"},
      {"a file one byte long", [](const fs::path& f) { fs::resize_file(f, 1); }, true, 0,
       "too short to be a database"},
  };
  FaultVfs& vfs = FaultVfs::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir("bride-salvage");
    writeStore(dir.path());
    const fs::path file = dir / "prefs.sqlite";
    c.damage(file);
    const int readable = c.asideExpected ? readableRows(file) : kRows;
    std::vector<std::string> reported;
    vfs.failAfter(0, c.fault);
    OpenedStore opened = openSqliteStore(
        dir.path(), {.vfs = FaultVfs::name(),
                     .report = [&](const std::string& line) { reported.push_back(line); }});
    vfs.clear();
    ASSERT_NE(opened.store, nullptr);
    EXPECT_EQ(setAside(dir.path()), c.asideExpected ? 1 : 0) << opened.notice;
    EXPECT_EQ(opened.readOnly, c.fault != Fault::None);
    const int kept = rowsKept(*opened.store);
    // A scan reaches some rows that a lookup by key, halving through a broken
    // page, does not; never fewer.
    EXPECT_GE(kept, readable) << "every readable row is kept; " << opened.notice;
    EXPECT_GE(kept, c.leastKept) << opened.notice;
    RecordProperty(c.name, std::to_string(kept) + " kept, " + std::to_string(readable) +
                               " found by key, of " + std::to_string(kRows));
    if (*c.said) {
      EXPECT_NE(opened.notice.find(c.said), std::string::npos) << opened.notice;
      ASSERT_FALSE(reported.empty());
      if (c.asideExpected) {
        EXPECT_NE(reported.front().find("moved to"), std::string::npos) << "said first";
        EXPECT_NE(opened.notice.find(std::to_string(kept) + " values"), std::string::npos)
            << opened.notice;
      }
    } else {
      EXPECT_EQ(opened.notice, "");
    }
    // The store is a whole, writable store (once the trouble is gone).
    opened.store->setInt("after", 1);
    opened.store.reset();
    auto again = openSqliteStore(dir.path());
    EXPECT_EQ(again.notice, "");
    EXPECT_EQ(again.store->getInt("after"), 1);
    EXPECT_EQ(rowsKept(*again.store), kept);
  }
}

// A store that cannot be written: a folder turned read-only (which only a
// user other than root is held to), and a file the file layer answers as
// read-only or on a full disk (which stops root too).
TEST(StoreSalvage, AStoreThatCannotBeWrittenShowsTheProgressAndSavesOnceItCan) {
  struct Case {
    const char* name;
    Fault fault;  // None: the folder's permissions are taken away instead
  };
  const Case cases[] = {
      {"a read-only folder", Fault::None},
      {"a read-only file", Fault::ReadOnly},
      {"a full disk", Fault::Full},
  };
  FaultVfs& vfs = FaultVfs::instance();
  int ran = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fault == Fault::None && ::geteuid() == 0) continue;  // permissions do not stop root
    ++ran;
    TempDir dir("bride-readonly");
    writeStore(dir.path());
    auto trouble = [&](bool on) {
      if (c.fault == Fault::None) {
        fs::permissions(dir.path(),
                        on ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
      } else {
        vfs.failAfter(0, on ? c.fault : Fault::None);
      }
    };
    trouble(true);
    OpenedStore opened = openSqliteStore(dir.path(), {.vfs = FaultVfs::name()});
    EXPECT_TRUE(opened.readOnly);
    EXPECT_NE(opened.notice.find("cannot be written"), std::string::npos) << opened.notice;
    EXPECT_EQ(setAside(dir.path()), 0);
    EXPECT_EQ(rowsKept(*opened.store), kRows);
    EXPECT_THROW(opened.store->setInt("row1000", 7), std::runtime_error);
    EXPECT_EQ(opened.store->getInt("row1000"), 0);
    trouble(false);
    opened.store->setInt("row1000", 7);
    EXPECT_EQ(openSqliteStore(dir.path()).store->getInt("row1000"), 7);
  }
  if (ran < 3) RecordProperty("skipped", "a read-only folder: permissions do not stop root");
}

}  // namespace
}  // namespace bride
