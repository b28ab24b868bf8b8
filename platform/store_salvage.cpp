// How a damaged preference file is read. Debian's SQLite has no recovery
// library (the command-line shell's ".recover" needs the page table it is
// built without, and fails on every file), so the rows are read through
// ordinary queries on a connection that never writes:
// - "writable_schema" lets a file cut short (its header counting pages it no
//   longer has) be read as far as it goes, instead of refusing it whole;
// - the table is read in key order from both ends, each scan going until a
//   broken page stops it;
// - the keys between where they stopped are probed by halving that range: a
//   seek that lands on a sound page reads on from there, so sound pages lying
//   between broken ones are reached too. The probes are bounded, so a badly
//   broken file costs a few milliseconds at most.
#include "platform/store_salvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

namespace bride {
namespace {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

// Probing stops after this many seeks, or this many halvings of one range.
constexpr int kProbeBudget = 512;
constexpr int kProbeDepth = 24;
// Keys are halved as numbers of this many bytes at most.
constexpr std::size_t kLongestMidpoint = 64;

// A key between `lo` and `hi` (lo < hi), as close to halfway as bytes allow;
// nothing when none lies strictly between them at this length.
std::optional<std::string> midpoint(std::string_view lo, std::string_view hi) {
  const std::size_t n = std::min(std::max(lo.size(), hi.size()) + 1, kLongestMidpoint);
  // (lo + hi) / 2 on n-byte big-endian numbers, each padded with zero bytes.
  std::string sum(n + 1, '\0');
  unsigned carry = 0;
  for (std::size_t i = n; i-- > 0;) {
    const unsigned a = i < lo.size() ? static_cast<unsigned char>(lo[i]) : 0;
    const unsigned b = i < hi.size() ? static_cast<unsigned char>(hi[i]) : 0;
    const unsigned s = a + b + carry;
    sum[i + 1] = static_cast<char>(s & 0xff);
    carry = s >> 8;
  }
  sum[0] = static_cast<char>(carry);
  std::string mid(n, '\0');
  unsigned rest = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    const unsigned v = (rest << 8) | static_cast<unsigned char>(sum[i]);
    if (i > 0) mid[i - 1] = static_cast<char>(v >> 1);
    rest = v & 1;
  }
  while (!mid.empty() && mid.back() == '\0') mid.pop_back();
  if (mid <= lo || mid >= hi) return std::nullopt;
  return mid;
}

class Reader {
 public:
  explicit Reader(sqlite3* db) : db_(db) {}

  // Reads the rows whose keys lie above `lo` (or from `lo` on, with
  // `fromLo`) and below `hi`, an absent bound leaving that side open, in key
  // order forwards or backwards, until the range's end, a key already read or
  // an error. Gives the key of the last row read, if any, and whether the scan
  // ran to its end (or into rows read before).
  struct Scan {
    std::optional<std::string> last;
    bool whole = false;
  };
  Scan scan(const std::optional<std::string>& lo, const std::optional<std::string>& hi,
            bool backwards, bool fromLo = false) {
    std::string sql = "SELECT key, kind, value FROM prefs";
    const char* above = fromLo ? "key >= ?1" : "key > ?1";
    if (lo && hi) {
      sql += std::string(" WHERE ") + above + " AND key < ?2";
    } else if (lo) {
      sql += std::string(" WHERE ") + above;
    } else if (hi) {
      sql += " WHERE key < ?2";
    }
    sql += backwards ? " ORDER BY key DESC" : " ORDER BY key";
    Scan out;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return out;
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt(raw);
    if (lo) sqlite3_bind_text64(raw, 1, lo->data(), lo->size(), SQLITE_STATIC, SQLITE_UTF8);
    if (hi) sqlite3_bind_text64(raw, 2, hi->data(), hi->size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
      if (!keyText) continue;
      std::string key(keyText, sqlite3_column_bytes(raw, 0));
      if (!seen_.insert(key).second) {  // met rows read before
        out.whole = true;
        return out;
      }
      keep(raw, key);
      out.last = std::move(key);
    }
    out.whole = rc == SQLITE_DONE;
    return out;
  }

  // Probes the keys strictly between `lo` and `hi`, whose rows are not read yet.
  void probe(const std::string& lo, const std::string& hi, int depth) {
    if (depth == 0 || probes_ >= kProbeBudget) return;
    const std::optional<std::string> mid = midpoint(lo, hi);
    if (!mid) return;
    ++probes_;
    // Upwards from the middle (the middle itself included), then downwards.
    const Scan up = scan(*mid, hi, false, true);
    const Scan down = scan(lo, *mid, true);
    if (!down.whole) probe(lo, down.last.value_or(*mid), depth - 1);
    if (!up.whole) probe(up.last.value_or(*mid), hi, depth - 1);
  }

  SalvagedRows take() { return std::move(out_); }

 private:
  void keep(sqlite3_stmt* s, std::string key) {
    const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    const std::string_view kind = kindText ? kindText : "";
    const int type = sqlite3_column_type(s, 2);
    const sqlite3_int64 v = sqlite3_column_int64(s, 2);
    if (kind == "int" && type == SQLITE_INTEGER && v >= INT_MIN && v <= INT_MAX) {
      out_.rows.emplace(std::move(key), static_cast<int>(v));
    } else if (kind == "string" && type == SQLITE_TEXT) {
      out_.rows.emplace(std::move(key),
                        std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                                    sqlite3_column_bytes(s, 2)));
    } else {
      ++out_.wrongKind;
    }
  }

  sqlite3* db_;
  std::set<std::string, std::less<>> seen_;
  SalvagedRows out_;
  int probes_ = 0;
};

}  // namespace

SalvagedRows salvageRows(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, DbCloser> db(raw);
  if (rc != SQLITE_OK) return {};
  // Closing must leave the moved-aside log as it is. A read-only connection
  // cannot checkpoint, but where file locks always succeed (the browser's
  // file system) closing would otherwise try, then delete the log and its index.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A read-only connection never writes the schema; this only lifts the
  // refusal of a file shorter than its header says.
  sqlite3_exec(raw, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
  Reader reader(raw);
  const Reader::Scan up = reader.scan(std::nullopt, std::nullopt, false);
  if (!up.whole) {
    const Reader::Scan down = reader.scan(up.last, std::nullopt, true);
    // Between the last key read upwards and the last read downwards (or the
    // table's ends, when a scan read nothing) lie the keys still unread.
    if (!down.whole)
      reader.probe(up.last.value_or(std::string()),
                   down.last.value_or(std::string(kLongestMidpoint, '\xff')), kProbeDepth);
  }
  return reader.take();
}

}  // namespace bride
