// Tests of the preference store: what both stores promise, what the SQLite file
// keeps across reopening, a killed game and a full disk, and how damaged files are
// moved aside.
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/lookbook_store.h"
#include "platform/store_files.h"
#include "temp_dir.h"

namespace bride {
namespace {

namespace fs = std::filesystem;
using Changes = std::vector<std::pair<std::string, std::optional<PrefValue>>>;

// A store's own folder, and where its SQLite file goes in it.
class StoreDir : public TempDir {
 public:
  StoreDir() : TempDir("bride-prefs") {}
  fs::path file() const { return path() / "prefs.sqlite"; }
};

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string noise(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// Runs SQL on the file through a connection of its own, the way the sqlite3 tool
// would see it; each row comes back as its columns joined with '|'.
std::vector<std::string> rawSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file.string());
  }
  std::vector<std::string> rows;
  char* error = nullptr;
  const int rc = sqlite3_exec(
      db, sql.c_str(),
      [](void* out, int n, char** values, char**) {
        std::string row;
        for (int i = 0; i < n; ++i) {
          if (i) row += '|';
          row += values[i] ? values[i] : "NULL";
        }
        static_cast<std::vector<std::string>*>(out)->push_back(row);
        return 0;
      },
      &rows, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(sql + ": " + message);
  return rows;
}

std::unique_ptr<PrefStore> openClean(const fs::path& dir) {
  OpenedStore opened = openSqliteStore(dir);
  EXPECT_EQ(opened.notice, "");
  return std::move(opened.store);
}

// Enough rows to span several pages, so damage in the middle of the file hits data.
void writeRealStore(const fs::path& dir) {
  Changes changes;
  for (int i = 0; i < 500; ++i) {
    changes.emplace_back("dress." + std::to_string(i), std::string(100, 'a' + i % 26));
  }
  openClean(dir)->setMany(changes);
}

// ---- What both stores promise ----------------------------------------------------

class PrefStoreSemantics : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { reopen(); }

  // The memory store cannot be reopened; it keeps its contents, so every check
  // made after reopen() still holds for it.
  void reopen() {
    if (GetParam()) {
      store_.reset();
      store_ = openClean(dir_.path());
    } else if (!store_) {
      store_ = makeMemoryStore();
    }
  }

  PrefStore& store() { return *store_; }

  StoreDir dir_;
  std::unique_ptr<PrefStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreSemantics, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST_P(PrefStoreSemantics, AbsentKeysReadAsZeroAndEmpty) {
  store().remove("never.set");
  EXPECT_EQ(store().get("never.set"), std::nullopt);
  EXPECT_FALSE(store().has("never.set"));
  EXPECT_EQ(store().getInt("never.set"), 0);
  EXPECT_EQ(store().getString("never.set"), "");
}

TEST_P(PrefStoreSemantics, ValuesComeBackExactly) {
  const std::vector<std::pair<std::string, PrefValue>> cases = {
      {"gems", 0},
      {"coins", INT_MIN},
      {"stars", INT_MAX},
      {"debt", -1},
      {"'); DROP TABLE prefs; --", "quote ' and \" and ?1 are data"},
      {"player.name", ""},
      {"véu.✿", std::string("nul\0inside", 10)},
      {"wardrobe.blob", std::string(200000, 'x')},
  };
  for (const auto& [key, value] : cases) store().set(key, value);
  // A default-made view has no data pointer at all; it still names the empty key.
  store().setString(std::string_view{}, "the empty key is a key");
  const auto check = [&] {
    for (const auto& [key, value] : cases) {
      SCOPED_TRACE("key \"" + key + "\"");
      ASSERT_EQ(store().get(key), std::optional<PrefValue>(value));
    }
    EXPECT_EQ(store().getString(""), "the empty key is a key");
  };
  check();
  reopen();
  check();
}

TEST_P(PrefStoreSemantics, KindFollowsTheLastWrite) {
  store().setInt("bouquet", 5);
  store().setString("bouquet", "five");
  EXPECT_EQ(store().getInt("bouquet"), 0);
  EXPECT_EQ(store().getString("bouquet"), "five");
  reopen();
  EXPECT_EQ(store().get("bouquet"), std::optional<PrefValue>("five"));
  store().setInt("bouquet", 6);
  reopen();
  EXPECT_EQ(store().getInt("bouquet"), 6);
  EXPECT_EQ(store().getString("bouquet"), "");
}

TEST_P(PrefStoreSemantics, OverwritesAndRemovalsLast) {
  store().setInt("gems", 1);
  store().setInt("gems", 2);
  store().setString("task.current", "veil");
  store().setString("task.current", "shoes");
  store().setString("unlock.tiara", "yes");
  store().remove("unlock.tiara");
  reopen();
  EXPECT_EQ(store().getInt("gems"), 2);
  EXPECT_EQ(store().getString("task.current"), "shoes");
  EXPECT_FALSE(store().has("unlock.tiara"));
}

TEST_P(PrefStoreSemantics, SetManyAppliesEveryChangeInOrder) {
  store().setInt("old.counter", 7);
  store().setString("kept", "untouched");
  Changes changes;
  for (int i = 0; i < 42; ++i) {
    const std::string key = "task." + std::to_string(i);
    if (i % 2) {
      changes.emplace_back(key, PrefValue{i});
    } else {
      changes.emplace_back(key, PrefValue{"step " + std::to_string(i)});
    }
  }
  changes.emplace_back("old.counter", std::nullopt);
  changes.emplace_back("task.0", PrefValue{999});
  store().setMany(changes);
  store().setMany({});

  const auto check = [&] {
    for (int i = 1; i < 42; ++i) {
      const std::string key = "task." + std::to_string(i);
      ASSERT_EQ(store().get(key), i % 2 ? std::optional<PrefValue>(i)
                                        : std::optional<PrefValue>("step " + std::to_string(i)))
          << key;
    }
    EXPECT_EQ(store().getInt("task.0"), 999);
    EXPECT_FALSE(store().has("old.counter"));
    EXPECT_EQ(store().getString("kept"), "untouched");
  };
  check();
  reopen();
  check();
}

// ---- The file itself -------------------------------------------------------------

TEST(SqliteStoreFile, EachWriteIsInTheFileWhenItReturns) {
  StoreDir dir;
  auto store = openClean(dir.path());
  const std::string rows = "SELECT key, kind, typeof(value), value FROM prefs ORDER BY key";

  store->setInt("gems", 12);
  store->setString("name", "Ana");
  EXPECT_EQ(rawSql(dir.file(), rows),
            (std::vector<std::string>{"gems|int|integer|12", "name|string|text|Ana"}));

  store->setMany({{"gems", std::nullopt}, {"veil", PrefValue{3}}});
  store->remove("name");
  EXPECT_EQ(rawSql(dir.file(), rows), (std::vector<std::string>{"veil|int|integer|3"}));
  EXPECT_EQ(rawSql(dir.file(), "PRAGMA journal_mode"), (std::vector<std::string>{"wal"}));
}

// The browser page copies the data folder after each frame whose commits
// moved the count, so every write of either store must move it and nothing
// else need.
TEST(SqliteStoreFile, EveryCommittedWriteOfEitherStoreIsCounted) {
  StoreDir dir;
  auto store = openClean(dir.path());
  auto looks = openLookbook(dir.path()).store;
  Look look;
  look.theme = "topmodel";
  look.outcome = "win";
  struct Case {
    const char* what;
    std::function<void()> run;
    bool counted;
  };
  const Case cases[] = {
      {"an int", [&] { store->setInt("gems", 12); }, true},
      {"a string", [&] { store->setString("name", "Ana"); }, true},
      {"many keys",
       [&] {
         store->setMany({{"gems", std::nullopt}, {"veil", PrefValue{3}}});
       },
       true},
      {"a removal", [&] { store->remove("veil"); }, true},
      {"a look", [&] { looks->add(look); }, true},
      {"reads", [&] { (void)store->getInt("gems"), (void)store->entries(), (void)looks->newest(); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = storeCommits();
    c.run();
    EXPECT_EQ(storeCommits() != before, c.counted);
  }
}

// Ways a write can be refused while the game runs. Each stays in force while it
// lives; the store must survive it whether or not SQLite ends the transaction itself.
class Fault {
 public:
  virtual ~Fault() = default;
};

// RLIMIT_FSIZE makes the kernel refuse to grow any file, which SQLite sees exactly
// as it sees a full disk (and it then rolls the transaction back on its own).
class FileSizeCap final : public Fault {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit capped = old_;
    capped.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() override {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

// An aborting trigger fails one statement but leaves a batch's transaction open,
// so only the store's own rollback keeps the earlier changes of the batch out.
class RefusingTriggers final : public Fault {
 public:
  explicit RefusingTriggers(const fs::path& file) : file_(file) {
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
      const std::string row = std::string(event) == "DELETE" ? "OLD" : "NEW";
      rawSql(file_, std::string("CREATE TRIGGER refuse_") + event + " BEFORE " + event +
                        " ON prefs WHEN " + row + ".key IN ('gems', 'veil', 'wardrobe.train') " +
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
  }
  ~RefusingTriggers() override {
    try {
      rawSql(file_,
             "DROP TRIGGER refuse_INSERT; DROP TRIGGER refuse_UPDATE; DROP TRIGGER refuse_DELETE");
    } catch (const std::exception& error) {
      // Busy here means the store left its batch's transaction open.
      ADD_FAILURE() << error.what();
    }
  }

 private:
  fs::path file_;
};

struct FaultCase {
  const char* name;
  std::function<std::unique_ptr<Fault>(const StoreDir&)> start;
};

const FaultCase kFaultCases[] = {
    {"DiskFull",
     [](const StoreDir& dir) {
       return std::make_unique<FileSizeCap>(fs::file_size(dir.path() / "prefs.sqlite-wal"));
     }},
    {"RefusedStatement",
     [](const StoreDir& dir) { return std::make_unique<RefusingTriggers>(dir.file()); }},
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
  *out << fault.name;
}

class FailedWrite : public ::testing::TestWithParam<FaultCase> {};

INSTANTIATE_TEST_SUITE_P(Faults, FailedWrite, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FailedWrite, ThrowsNamingTheKeyAndChangesNothing) {
  StoreDir dir;
  auto store = openClean(dir.path());
  store->setInt("gems", 10);
  store->setString("veil", "lace");
  const auto expectRefusal = [](const std::function<void()>& write, const std::string& key) {
    try {
      write();
      ADD_FAILURE() << "write of " << key << " did not fail";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << error.what();
    }
  };
  {
    const auto fault = GetParam().start(dir);
    expectRefusal([&] { store->setInt("gems", 11); }, "\"gems\"");
    expectRefusal([&] { store->remove("veil"); }, "\"veil\"");
    expectRefusal(
        [&] {
          store->setMany({{"tiara", PrefValue{"pearl"}},
                          {"ring", PrefValue{1}},
                          {"wardrobe.train", PrefValue{"cathedral"}}});
        },
        "\"wardrobe.train\"");
  }
  const auto check = [&](int gems) {
    EXPECT_EQ(store->getInt("gems"), gems);
    EXPECT_EQ(store->getString("veil"), "lace");
    EXPECT_FALSE(store->has("tiara"));
    EXPECT_FALSE(store->has("ring"));
  };
  check(10);
  EXPECT_EQ(rawSql(dir.file(), "SELECT key, value FROM prefs ORDER BY key"),
            (std::vector<std::string>{"gems|10", "veil|lace"}));

  store->setInt("gems", 13);
  store.reset();
  store = openClean(dir.path());
  check(13);
}

// ---- A game killed while writing -------------------------------------------------

// Step i of the writer: a single int, a single string, or a batch that also moves
// the shared "progress" key, so both commit paths are under the knife.
Changes killStep(int i) {
  const std::string n = std::to_string(i);
  switch (i % 3) {
    case 0:
      return {{"int." + n, PrefValue{i}}};
    case 1:
      return {{"str." + n, PrefValue{"veil " + n}}};
    default:
      return {{"batch." + n + ".a", PrefValue{i}},
              {"batch." + n + ".b", PrefValue{"bouquet " + n}},
              {"progress", PrefValue{i}}};
  }
}

[[noreturn]] void runKilledWriter(const fs::path& dir, int out) {
  try {
    auto store = openSqliteStore(dir).store;
    for (int i = 0;; ++i) {
      const Changes step = killStep(i);
      if (step.size() == 1) {
        store->set(step[0].first, *step[0].second);
      } else {
        store->setMany(step);
      }
      const std::string line = std::to_string(i) + "\n";
      if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
    }
  } catch (const std::exception& error) {
    const std::string line = std::string("error ") + error.what() + "\n";
    (void)!::write(out, line.data(), line.size());
  }
  _exit(2);
}

// A failed assertion must not leave the writer running forever behind the test.
struct ChildReaper {
  pid_t pid;
  int readFd;
  int status = 0;
  bool reaped = false;
  ~ChildReaper() {
    if (!reaped) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ::close(readFd);
  }
  void reap() { reaped = ::waitpid(pid, &status, 0) == pid; }
};

TEST(SqliteStoreKill, KilledWriterKeepsEveryReportedWrite) {
  StoreDir dir;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    ::close(pipeFds[0]);
    runKilledWriter(dir.path(), pipeFds[1]);
  }
  ::close(pipeFds[1]);
  ChildReaper child{pid, pipeFds[0]};

  constexpr int kKillAfter = 300;
  int lastReported = -1;
  std::string pending;
  bool killed = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(child.readFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;
         pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      ASSERT_FALSE(line.starts_with("error")) << line;
      // Writes to a pipe this short are atomic, so lines arrive whole and in order.
      ASSERT_EQ(std::stoi(line), lastReported + 1);
      lastReported = std::stoi(line);
    }
    if (!killed && lastReported >= kKillAfter) {
      ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
      killed = true;
    }
  }
  child.reap();
  ASSERT_TRUE(child.reaped);
  ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL)
      << "status " << child.status;

  EXPECT_EQ(rawSql(dir.file(), "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
  auto store = openClean(dir.path());
  for (int i = 0; i <= lastReported; ++i) {
    for (const auto& [key, value] : killStep(i)) {
      if (key != "progress") {
        ASSERT_EQ(store->get(key), value) << key;
      }
    }
  }
  // The step in flight at the kill either landed whole or not at all.
  const int inFlight = lastReported + 1;
  const int lastBatch = lastReported - (lastReported + 1) % 3;
  if (inFlight % 3 == 2) {
    EXPECT_EQ(store->has("batch." + std::to_string(inFlight) + ".a"),
              store->has("batch." + std::to_string(inFlight) + ".b"));
    EXPECT_TRUE(store->getInt("progress") == lastBatch || store->getInt("progress") == inFlight)
        << store->getInt("progress");
  } else {
    EXPECT_EQ(store->getInt("progress"), lastBatch);
  }
}

// ---- Damaged files -----------------------------------------------------------------

struct DamageCase {
  const char* name;
  std::function<void(const StoreDir&)> damage;
  const char* reason;  // part of what the notice must say was wrong
};

const DamageCase kDamageCases[] = {
    {"GarbageBytes",
     [](const StoreDir& dir) {
       writeBytes(dir.file(), noise(8192, 1));
       writeBytes(dir.path() / "prefs.sqlite-wal", noise(3000, 2));
       writeBytes(dir.path() / "prefs.sqlite-shm", noise(32768, 3));
     },
     "not a database"},
    {"TruncatedDatabase",
     [](const StoreDir& dir) {
       writeRealStore(dir.path());
       fs::resize_file(dir.file(), fs::file_size(dir.file()) / 2);
     },
     "malformed"},
    {"CorruptPageInTheMiddle",
     [](const StoreDir& dir) {
       writeRealStore(dir.path());
       std::string bytes = readBytes(dir.file());
       bytes.replace(4 * 4096 + 8, 64, std::string(64, '\xff'));
       writeBytes(dir.file(), bytes);
     },
     // SQLite's own words after this differ from one release to the next.
     "integrity check failed: "},
    {"EmptyTableOfTheWrongShape",
     [](const StoreDir& dir) { rawSql(dir.file(), "CREATE TABLE prefs (name TEXT, data BLOB)"); },
     "layout"},
    {"SomeoneElsesDatabase",
     [](const StoreDir& dir) { rawSql(dir.file(), "CREATE TABLE scores (player, points)"); },
     "not a preference store"},
    {"ValueOfTheWrongKind",
     [](const StoreDir& dir) {
       openClean(dir.path())->setInt("gems", 5);
       rawSql(dir.file(),
              "PRAGMA ignore_check_constraints = ON;"
              "UPDATE prefs SET value = 'lots' WHERE key = 'gems'");
     },
     "integrity check failed"},
    {"LogWithoutItsDatabase",
     [](const StoreDir& dir) { writeBytes(dir.path() / "prefs.sqlite-wal", noise(5000, 4)); },
     "missing"},
    {"DirectoryInItsPlace", [](const StoreDir& dir) { fs::create_directory(dir.file()); },
     "could not be opened"},
};

void PrintTo(const DamageCase& damage, std::ostream* out) {
  *out << damage.name;
}

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The base names of moved-aside files in dir (sidecars fold into their file).
std::set<std::string> asideNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with("prefs.sqlite.damaged-")) continue;
    for (const char* suffix : {"-wal", "-shm"}) {
      if (name.ends_with(suffix)) name.resize(name.size() - 4);
    }
    names.insert(name);
  }
  return names;
}

TEST_P(DamagedFile, IsMovedAsideUntouchedAndAFreshStoreStarts) {
  const DamageCase& kind = GetParam();
  StoreDir dir;
  kind.damage(dir);
  // The -shm file is only SQLite's index into the log, rebuilt whenever it looks
  // wrong, so just the database and its log must arrive byte for byte.
  std::map<std::string, std::string> before;  // suffix -> bytes of the damaged files
  for (const char* suffix : {"", "-wal"}) {
    const fs::path piece = dir.path() / (std::string("prefs.sqlite") + suffix);
    if (fs::is_regular_file(piece)) before[suffix] = readBytes(piece);
  }
  const bool wasDirectory = fs::is_directory(dir.file());

  OpenedStore opened = openSqliteStore(dir.path());

  const std::set<std::string> names = asideNames(dir.path());
  ASSERT_EQ(names.size(), 1u) << opened.notice;
  const fs::path aside = dir.path() / *names.begin();
  EXPECT_NE(opened.notice.find(dir.file().string()), std::string::npos) << opened.notice;
  EXPECT_NE(opened.notice.find(kind.reason), std::string::npos) << opened.notice;
  EXPECT_NE(opened.notice.find(aside.string()), std::string::npos) << opened.notice;
  for (const auto& [suffix, bytes] : before) {
    const fs::path moved = aside.string() + suffix;
    EXPECT_TRUE(fs::exists(moved)) << moved << "\n" << opened.notice;
    EXPECT_TRUE(readBytes(moved) == bytes) << moved << " differs from the damaged file";
  }
  if (wasDirectory) {
    EXPECT_TRUE(fs::is_directory(aside));
  }

  ASSERT_NE(opened.store, nullptr);
  EXPECT_FALSE(opened.store->has("gems"));
  opened.store->setInt("gems", 3);
  opened.store.reset();
  EXPECT_EQ(openClean(dir.path())->getInt("gems"), 3);
  EXPECT_EQ(asideNames(dir.path()), names);
}

TEST(DamagedFileAgain, EarlierCopiesAreNeverOverwritten) {
  StoreDir dir;
  const std::string first = noise(4096, 5);
  const std::string second = noise(4096, 6);
  writeBytes(dir.file(), first);
  EXPECT_NE(openSqliteStore(dir.path()).notice, "");
  writeBytes(dir.file(), second);
  EXPECT_NE(openSqliteStore(dir.path()).notice, "");

  std::set<std::string> contents;
  for (const std::string& name : asideNames(dir.path())) {
    contents.insert(readBytes(dir.path() / name));
  }
  EXPECT_EQ(contents, (std::set<std::string>{first, second}));
}

TEST(SqliteStoreOpen, MissingOrEmptyFileIsAFreshStartWithoutNotice) {
  StoreDir dir;
  const fs::path nested = dir.path() / "not" / "yet" / "there";
  EXPECT_FALSE(openClean(nested)->has("gems"));
  EXPECT_TRUE(fs::exists(nested / "prefs.sqlite"));

  // SQLite itself leaves a zero-byte file when the game dies right after creating it.
  writeBytes(dir.file(), "");
  auto store = openClean(dir.path());
  store->setInt("gems", 1);
  EXPECT_EQ(asideNames(dir.path()), std::set<std::string>{});
}

TEST(SqliteStoreOpen, UnusableDirectoryThrowsNamingIt) {
  StoreDir dir;
  writeBytes(dir.path() / "blocker", "a file where a directory should be");
  std::vector<fs::path> unusable = {dir.path() / "blocker" / "data"};
  // Permissions do not stop root, so that case only runs for ordinary users.
  if (::geteuid() != 0) {
    fs::create_directory(dir.path() / "locked");
    fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    unusable.push_back(dir.path() / "locked");
  }
  for (const fs::path& path : unusable) {
    try {
      openSqliteStore(path);
      ADD_FAILURE() << "opened a store in " << path;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
  }
  if (::geteuid() != 0) fs::permissions(dir.path() / "locked", fs::perms::owner_all);
}

// ---- Where the file lives ------------------------------------------------------------

class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultDataDir, PrefersXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/bride-studio"},
      {"", "/home/ana/.local/share/bride-studio"},
      {nullptr, "/home/ana/.local/share/bride-studio"},
      {"relative/dir", "/home/ana/.local/share/bride-studio"},
  };
  EnvVar home("HOME", "/home/ana");
  for (const Case& c : cases) {
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(defaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace bride
