// A loosely typed value, as content, animation events and scripts pass them to
// handlers: nothing, a flag, a number, a text or an object.
#pragma once

#include <string>
#include <variant>

#include "platform/object.h"

namespace bride {

using Value = std::variant<std::monostate, bool, double, std::string, ObjRef>;

std::string describeValue(const Value& v);

}  // namespace bride
