// Text forms of loose values, for error lines and the script runner.
#include "platform/value.h"

#include <cstdio>

namespace bride {

std::string describeValue(const Value& v) {
  struct V {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(double d) const {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.6g", d);
      return buf;
    }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const ObjRef& r) const {
      GameObject* o = r.get();
      return o ? o->name() : "none";
    }
  };
  return std::visit(V{}, v);
}

}  // namespace bride
