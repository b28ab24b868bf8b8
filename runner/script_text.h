// How the runner writes values and compares them: numbers with up to six
// significant digits, vectors and colours as space-separated numbers, flags as
// true/false; an expected value matches within 1e-3 per number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace bride::script {

std::string fmtNum(double d);
std::string fmtVec(Vec3 v);
std::string fmtBool(bool b);
std::string fmtColor(Color c);

// A whole token that reads as a finite number.
bool parseNumber(const std::string& s, double& out);

// Numbers compare within 1e-3 per component; anything else as text.
bool sameValue(const std::string& got, const std::string& want);

std::string join(const std::vector<std::string>& lines, std::string_view sep);

}  // namespace bride::script
