/*
 * Turns preference rows into tagged text and back, reads them from the SQLite file over a
 * connection opened for that one call, and mirrors in memory what each commit leaves. The store's
 * write methods pass a change to the wrapped store first and then to one shared step, which
 * updates the mirror, counts the commit and calls the hook. Because file, report line and mirror
 * share the same text form, their row sets compare directly.
 */
#include "recording_store.h"

#include <sqlite3.h>

#include <charconv>

namespace bride {
namespace {

struct Db {
  sqlite3* db = nullptr;
  ~Db() { sqlite3_close(db); }
};

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

std::filesystem::path storeFile(const std::filesystem::path& dir) {
  return dir / "prefs.sqlite";
}

}  // namespace

std::string rowText(const PrefValue& value) {
  if (const int* i = std::get_if<int>(&value)) return "i:" + std::to_string(*i);
  return "s:" + std::get<std::string>(value);
}

std::optional<PrefValue> rowValue(const std::string& text) {
  std::optional<PrefValue> out;
  if (text.starts_with("s:")) {
    out.emplace(std::in_place_type<std::string>, text, 2);
  } else if (text.starts_with("i:")) {
    int v = 0;
    const char* end = text.data() + text.size();
    // The number must fill the rest of the text and fit an int: "i:12" gives 12, while "i:",
    // "i:12x" and "i:99999999999" give nullopt.
    auto [p, ec] = std::from_chars(text.data() + 2, end, v);
    if (ec == std::errc() && p == end) out.emplace(std::in_place_type<int>, v);
  }
  return out;
}

std::optional<Rows> readStoredRows(const std::filesystem::path& dir, std::string& error) {
  const std::string file = storeFile(dir).string();
  Db db;
  if (sqlite3_open_v2(file.c_str(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = "cannot open " + file + ": " + sqlite3_errmsg(db.db);
    return std::nullopt;
  }
  // Declared after the connection so it is destroyed first: sqlite3_close refuses to close while a
  // statement is still unfinalized.
  Stmt st;
  if (sqlite3_prepare_v2(db.db, "SELECT key, kind, value FROM prefs", -1, &st.s, nullptr) !=
      SQLITE_OK) {
    error = "cannot read " + file + ": " + sqlite3_errmsg(db.db);
    return std::nullopt;
  }
  Rows rows;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1));
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 2));
    if (!key || !kind || !value) continue;
    rows[key] = (std::string_view(kind) == "int" ? "i:" : "s:") + std::string(value);
  }
  // Stepping also ends on an error, so anything but SQLITE_DONE discards the rows read so far
  // instead of passing off a part as the whole.
  if (rc != SQLITE_DONE) {
    error = "reading " + file + " stopped: " + sqlite3_errmsg(db.db);
    return std::nullopt;
  }
  return rows;
}

std::string integrityOf(const std::filesystem::path& dir) {
  const std::string file = storeFile(dir).string();
  Db db;
  // Read-write, as the game opens it: a log left by a killed process is
  // taken in first, and that is part of what is checked.
  if (sqlite3_open_v2(file.c_str(), &db.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    return "cannot open " + file + ": " + sqlite3_errmsg(db.db);
  Stmt st;
  if (sqlite3_prepare_v2(db.db, "PRAGMA integrity_check", -1, &st.s, nullptr) != SQLITE_OK)
    return std::string("cannot check: ") + sqlite3_errmsg(db.db);
  std::string out;
  while (sqlite3_step(st.s) == SQLITE_ROW) {
    const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    out += (out.empty() ? "" : "; ") + std::string(line ? line : "");
  }
  return out.empty() ? "no answer" : out;
}

// The map's key order makes equal row sets give equal text, which the hash relies on: a=i:1 and
// b=s:x become "a=i:1", a tab, "b=s:x".
std::string serializeRows(const Rows& rows) {
  std::string out;
  for (const auto& [key, value] : rows) {
    if (!out.empty()) out += '\t';
    out += key;
    out += '=';
    out += value;
  }
  return out;
}

Rows parseRows(std::string_view line) {
  Rows rows;
  while (!line.empty()) {
    const std::size_t tab = line.find('\t');
    const std::string_view cell = line.substr(0, tab);
    // Splits at the first '=', so a value may hold more of them; a cell without one is skipped.
    const std::size_t eq = cell.find('=');
    if (eq != std::string_view::npos)
      rows[std::string(cell.substr(0, eq))] = std::string(cell.substr(eq + 1));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return rows;
}

std::uint64_t hashRows(const Rows& rows) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : serializeRows(rows)) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

void loadRows(PrefStore& store, const Rows& rows) {
  std::vector<std::pair<std::string, std::optional<PrefValue>>> changes;
  for (const auto& [key, text] : rows)
    if (auto v = rowValue(text)) changes.push_back({key, std::move(*v)});
  if (!changes.empty()) store.setMany(changes);
}

// The wrapped store gets a copy so the value can still be moved into the mirror; if that call
// throws, the mirror and count stay as they were.
void RecordingStore::set(std::string_view key, PrefValue value) {
  inner_->set(key, value);
  landed({{std::string(key), std::move(value)}});
}

void RecordingStore::remove(std::string_view key) {
  inner_->remove(key);
  landed({{std::string(key), std::nullopt}});
}

void RecordingStore::setMany(const Changes& changes) {
  inner_->setMany(changes);
  landed(changes);
}

void RecordingStore::landed(const Changes& changes) {
  for (const auto& [key, value] : changes) {
    if (value)
      rows_[key] = rowText(*value);
    else if (auto it = rows_.find(key); it != rows_.end())
      rows_.erase(it);
  }
  // Counted per call, even if no row changed, and before the hook, so a hook that reads commits()
  // finds its own commit included.
  ++commits_;
  if (onCommit_) onCommit_(rows_, changes);
}

}  // namespace bride
