// The lookbook's store: what both stores keep, what the file keeps across
// reopening and a killed game, a refused save, and damaged files moved aside
// without touching the preference file beside them.
#include "platform/lookbook_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "fault_vfs.h"
#include "platform/prefs.h"
#include "temp_dir.h"

namespace bride {
namespace {

namespace fs = std::filesystem;

// Reads without newline translation, so two results can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary closed at the end of the statement, so the bytes are handed to the
// file before this returns.
void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// SQL through a connection of its own, as the sqlite3 tool would run it.
void rawSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is null on success and must be freed by the caller, so it is copied first. The
  // connection is closed before the throw, so a failing statement does not leave the file open.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(sql + ": " + message);
}

// The same i gives the same look, so a test can rebuild what it saved. Player totals run from 10
// to 15 against 12, covering loss, tie and win: i = 5 gives 15, a win saved at 10:05:00. The
// layers hold an empty name, quotes and a non-ASCII letter, which the file must give back
// unchanged. savedAt repeats after 60 looks, more than the fifty a store keeps.
Look sampleLook(int i) {
  Look look;
  look.theme = i % 2 ? "royalprincess" : "indianwedding";
  look.layers = {"Dress/Wedding_" + std::to_string(i % 7 + 1), "", "Hair/Hair_2", "\"quoted\" é"};
  look.playerTotal = 10 + i % 6;
  look.rivalTotal = 12;
  look.outcome = lookOutcome(look.playerTotal, look.rivalTotal);
  look.savedAt =
      "2025-06-01T10:" + std::string(i % 60 < 10 ? "0" : "") + std::to_string(i % 60) + ":00";
  return look;
}

// For a lookbook expected to be sound: a notice of any kind fails the test.
std::unique_ptr<LookStore> openClean(const fs::path& dir) {
  OpenedLooks opened = openLookbook(dir);
  EXPECT_EQ(opened.notice, "");
  return std::move(opened.store);
}

// Runs its tests against both stores: true gives the SQLite one in `dir`, false the one in memory.
class LookStoreKinds : public ::testing::TestWithParam<bool> {
 protected:
  std::unique_ptr<LookStore> make() {
    return GetParam() ? openClean(dir.path()) : makeMemoryLookStore();
  }
  TempDir dir{"bride-looks"};
};

INSTANTIATE_TEST_SUITE_P(Stores, LookStoreKinds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST_P(LookStoreKinds, NewestFirstAndOnlyTheNewestFiftyKept) {
  auto store = make();
  EXPECT_TRUE(store->newest().empty());
  std::int64_t lastId = 0;
  // 53 saves against a limit of 50 push out looks 0, 1 and 2, while the ids must go on rising.
  for (int i = 0; i < 53; ++i) {
    const Look kept = store->add(sampleLook(i));
    EXPECT_GT(kept.id, lastId);
    lastId = kept.id;
  }
  auto looks = store->newest();
  ASSERT_EQ(looks.size(), LookStore::kKept);
  EXPECT_EQ(looks.front().id, lastId);
  Look expected = sampleLook(52);
  // The store hands out the id, so it is copied in before whole looks are compared.
  expected.id = lastId;
  EXPECT_EQ(looks.front(), expected);
  EXPECT_EQ(looks.back().layers, sampleLook(3).layers) << "looks 0 to 2 let go";
  if (GetParam()) {
    // The first store is closed before the file is opened again, so the second list is read back
    // from disk.
    store.reset();
    EXPECT_EQ(openClean(dir.path())->newest(), looks) << "the file gives back what it kept";
  }
}

TEST(LookOutcome, ComparesThePlayerWithTheRival) {
  EXPECT_EQ(lookOutcome(14, 12), "win");
  EXPECT_EQ(lookOutcome(9, 12), "loss");
  EXPECT_EQ(lookOutcome(12, 12), "tie");
}

TEST(LookbookFile, ARefusedSaveThrowsAndChangesNothing) {
  TempDir dir("bride-looks");
  auto store = openClean(dir.path());
  // Filled to the limit, so that the next save has to delete a look as well as insert one.
  for (int i = 0; i < 50; ++i) store->add(sampleLook(i));
  const auto before = store->newest();
  // Letting the oldest go fails after the new look went in: both must go back.
  const fs::path file = dir / "lookbook.sqlite";
  rawSql(file, "CREATE TRIGGER refuse BEFORE DELETE ON looks BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_THROW(store->add(sampleLook(99)), std::runtime_error);
  EXPECT_EQ(store->newest(), before);
  EXPECT_NE(store->refusal().find("cannot let the oldest look go"), std::string::npos);
  rawSql(file, "DROP TRIGGER refuse");
  const Look kept = store->add(sampleLook(100));
  // A save that succeeds clears the refusal the failed one left.
  EXPECT_EQ(store->refusal(), "");
  store.reset();
  const auto after = openClean(dir.path())->newest();
  ASSERT_EQ(after.size(), 50u);
  EXPECT_EQ(after.front(), kept);
  // Right behind the new look stands the newest of the first fifty, so nothing of look 99 reached
  // the file.
  EXPECT_EQ(after[1], before.front());
}

TEST(LookbookFile, AKilledGameKeepsEveryLookItSaved) {
  TempDir dir("bride-looks");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    ::close(fds[0]);
    try {
      auto store = openLookbook(dir.path()).store;
      for (int i = 0;; ++i) {
        store->add(sampleLook(i));
        const std::string line = std::to_string(i) + "\n";
        // The number is sent only once add has returned, so each number the parent reads stands
        // for a finished save.
        if (::write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
          _exit(3);
      }
    } catch (...) {
    }
    // _exit ends the child without the exit handlers it inherited and keeps it from running on
    // into the rest of the tests.
    _exit(2);
  }
  ::close(fds[1]);
  int last = -1;
  std::string pending;
  char buffer[1024];
  // Waits well past the limit of fifty, so the kill falls among saves that also let an old look
  // go.
  while (last < 120) {
    // The parent has closed its own writing end, so a child that stops early shows as end of file
    // here instead of a read that never returns.
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    // A read may end in the middle of a number; what follows the last newline stays in `pending`
    // until the rest arrives.
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;
         pending.erase(0, end + 1))
      last = std::stoi(pending.substr(0, end));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The writer went on saving until the kill reached it: what it reported
  // meanwhile is still in the pipe, and the newest of it is the last saved.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;
         pending.erase(0, end + 1))
      last = std::stoi(pending.substr(0, end));
  }
  ::close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;
  ASSERT_GE(last, 120);

  const auto looks = openClean(dir.path())->newest();
  ASSERT_EQ(looks.size(), 50u);
  // The newest saved before the kill is there (the one in flight may be too).
  const std::size_t at = looks.front().layers == sampleLook(last + 1).layers &&
                                 looks.front().savedAt == sampleLook(last + 1).savedAt
                             ? 1
                             : 0;
  // The child may have saved one look more than it reported. With last = 130 and look 131 in
  // front, `at` is 1 and looks[1] to looks[49] must be 130 down to 82; without it `at` is 0 and
  // all fifty run from 130 down to 81.
  for (std::size_t k = 0; k + at < looks.size(); ++k)
    EXPECT_EQ(looks[k + at].savedAt, sampleLook(last - static_cast<int>(k)).savedAt) << k;
}

// Trouble is not damage: opening over a file layer that fails its Nth
// operation (full, busy, I/O error, read-only), for every N until the opening
// runs through, never sets the lookbook aside; when it opens, every look is
// shown, and once the trouble is gone a save lands.
TEST(LookbookFile, TroubleAtOpeningNeverSetsItAside) {
  FaultVfs& vfs = FaultVfs::instance();
  for (Fault kind : {Fault::Full, Fault::Busy, Fault::IoError, Fault::ReadOnly}) {
    // Each round moves the failure one operation later, and the loop ends at the first opening
    // that finishes without reaching it.
    for (std::int64_t n = 0;; ++n) {
      SCOPED_TRACE("fault " + std::to_string(static_cast<int>(kind)) + " from operation " +
                   std::to_string(n));
      TempDir dir("bride-looks");
      {
        // The looks are saved through the ordinary file layer and the store closed before the
        // fault is armed, so the trouble meets a sound file.
        auto looks = openClean(dir.path());
        for (int i = 1; i <= 3; ++i) looks->add(sampleLook(i));
      }
      vfs.failAfter(n, kind);
      // Keeps no store if the opening throws, which the checks below test for. A full or read-only
      // disk is not allowed to throw.
      OpenedLooks opened;
      try {
        opened = openLookbook(dir.path(), FaultVfs::name());
      } catch (const std::runtime_error& e) {
        // Only a file that cannot even be read is refused, naming it.
        EXPECT_TRUE(kind == Fault::Busy || kind == Fault::IoError) << e.what();
        EXPECT_NE(std::string(e.what()).find("lookbook.sqlite"), std::string::npos) << e.what();
      }
      const bool fired = vfs.fired();
      if (opened.store) {
        EXPECT_EQ(opened.store->newest().size(), 3u) << opened.notice;
        EXPECT_EQ(opened.notice.find("damaged"), std::string::npos) << opened.notice;
      }
      vfs.clear();
      for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
      if (opened.store) {
        opened.store->add(sampleLook(4));
        EXPECT_EQ(opened.store->newest().size(), 4u);
        opened.store.reset();
      }
      OpenedLooks again = openLookbook(dir.path());
      EXPECT_EQ(again.notice, "");
      // Three looks if the opening was refused, four if the save above landed.
      EXPECT_GE(again.store->newest().size(), 3u);
      if (!fired) break;
    }
  }
}

struct Damage {
  const char* name;
  // Called with the path of a lookbook that does not exist yet, so it has to create whatever it
  // damages.
  std::function<void(const fs::path& file)> damage;
  // A piece of text that the notice must contain.
  const char* reason;
};

// Where an entry starts from a good lookbook, the store is a temporary and is closed at the end of
// its statement, before the SQL changes the row over another connection.
const Damage kDamages[] = {
    {"GarbageBytes", [](const fs::path& f) { writeBytes(f, std::string(4096, '\x5a')); },
     "not a database"},
    {"WrongLayout", [](const fs::path& f) { rawSql(f, "CREATE TABLE looks (who TEXT)"); },
     "layout"},
    {"SomeoneElsesDatabase",
     [](const fs::path& f) { rawSql(f, "CREATE TABLE scores (player, points)"); },
     "not a lookbook"},
    {"LayersThatAreNotAList",
     [](const fs::path& f) {
       openClean(f.parent_path())->add(sampleLook(1));
       rawSql(f, "UPDATE looks SET layers = '{broken'");
     },
     "not a list of sprite names"},
    {"UnknownOutcome",
     [](const fs::path& f) {
       openClean(f.parent_path())->add(sampleLook(1));
       rawSql(f, "PRAGMA ignore_check_constraints = ON; UPDATE looks SET outcome = 'draw'");
     },
     // The integrity check finds it where SQLite checks constraints, the
     // reading of the rows elsewhere.
     "look"},
    {"TotalsThatAreText",
     [](const fs::path& f) {
       openClean(f.parent_path())->add(sampleLook(1));
       rawSql(f, "UPDATE looks SET player_total = 'lots'");
     },
     "whole numbers"},
    {"LogWithoutItsFile",
     [](const fs::path& f) { writeBytes(fs::path(f.string() + "-wal"), std::string(900, 'w')); },
     "missing"},
};

// GoogleTest finds this through the argument's namespace and prints the name of the case in place
// of the raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

class DamagedLookbook : public ::testing::TestWithParam<Damage> {};

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedLookbook, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DamagedLookbook, IsSetAsideWithoutTouchingThePreferences) {
  TempDir dir("bride-looks");
  {
    // The store closes with this block, so the bytes read next are those of a file no longer in
    // use.
    auto prefs = openSqliteStore(dir.path()).store;
    prefs->setInt("GemsTotal", 480);
  }
  const fs::path prefsFile = dir / "prefs.sqlite";
  const std::string prefsBytes = readBytes(prefsFile);
  const fs::path file = dir / "lookbook.sqlite";
  GetParam().damage(file);

  OpenedLooks opened = openLookbook(dir.path());
  EXPECT_NE(opened.notice.find(GetParam().reason), std::string::npos) << opened.notice;
  EXPECT_NE(opened.notice.find(file.string()), std::string::npos) << opened.notice;
  ASSERT_NE(opened.store, nullptr);
  EXPECT_TRUE(opened.store->newest().empty());
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("lookbook.sqlite.damaged-")) ++aside;
  EXPECT_GE(aside, 1) << "the damaged file is kept";

  opened.store->add(sampleLook(7));
  opened.store.reset();
  // openClean expects no notice, so this also shows that the damage is reported once and not at
  // the next opening.
  EXPECT_EQ(openClean(dir.path())->newest().size(), 1u);
  // Compared before the preferences are opened again, since opening them could itself change the
  // file.
  EXPECT_EQ(readBytes(prefsFile), prefsBytes) << "the preference file is untouched";
  OpenedStore prefs = openSqliteStore(dir.path());
  EXPECT_EQ(prefs.notice, "");
  EXPECT_EQ(prefs.store->getInt("GemsTotal"), 480);
}

}  // namespace
}  // namespace bride
