// The runner's value texts and loose comparison (see script_text.h).
#include "runner/script_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace bride::script {
namespace {

// Turns values into text and decides whether two texts mean the same. The vector and colour
// formatters build on fmtNum, while sameValue splits both sides with words and reads each piece
// with parseNumber.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

}  // namespace

std::string fmtNum(double d) {
  if (std::abs(d) < 5e-7) d = 0;  // no "-0" and no float dust
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", d);
  return buf;
}
std::string fmtVec(Vec3 v) {
  return fmtNum(v.x) + " " + fmtNum(v.y) + " " + fmtNum(v.z);
}
std::string fmtBool(bool b) {
  return b ? "true" : "false";
}
std::string fmtColor(Color c) {
  return fmtNum(c.r) + " " + fmtNum(c.g) + " " + fmtNum(c.b) + " " + fmtNum(c.a);
}

bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it cannot use, so the end check rejects "12px", and
  // isfinite rejects "inf" and "nan". out is overwritten even when the result is false.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

bool sameValue(const std::string& got, const std::string& want) {
  if (got == want) return true;
  auto a = words(got), b = words(want);
  if (a.empty() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    double x, y;
    // "1 2" matches "1.0005 2", but one word that is no number fails the whole comparison, even if
    // both sides hold the same word.
    if (!parseNumber(a[i], x) || !parseNumber(b[i], y) || std::abs(x - y) > 1e-3) return false;
  }
  return true;
}

std::string join(const std::vector<std::string>& lines, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += sep;
    out += lines[i];
  }
  return out;
}

}  // namespace bride::script
