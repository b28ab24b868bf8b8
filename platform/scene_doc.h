// A scene or template file as the scene builder walks it: one flat array of
// values read once from the JSON, each object's members and each array's
// entries linked in order, every value knowing its parent (so an error can
// name its path in the file), the keys the builder acts on marked, and
// template placeholders ({"param": NAME} with an optional "default") known
// from the start.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bride {

constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;

// The keys the builder dispatches on, marked when the file is read.
enum class SceneKey : std::uint8_t {
  Other,
  Scene,
  Objects,
  Template,
  Name,
  Children,
  Components,
  Use,
  Params,
  Each,
  Step,
  Active,
  Pos,
  Scale,
  Rot,
  Type,
  Enabled,
  Param,
  Default,
};

// 32 bytes: a file of a thousand objects is a few thousand values, read
// once per copy of every template that holds them.
struct SceneNode {
  enum class Type : std::uint8_t { Array, Object, Number, Text, Flag, Null, Placeholder };
  Type type = Type::Null;
  SceneKey keyId = SceneKey::Other;  // as a member of an object
  bool flag = false;                 // a flag's value; for a number, whether it was written whole
  std::uint8_t keyLength = 0;        // its key's length, 255 for any longer
  std::uint32_t parent = kNoNode;
  std::uint32_t next = kNoNode;   // the next member or entry of the parent
  std::uint32_t first = kNoNode;  // an array's or object's first member or entry
  std::uint32_t count = 0;        // its members or entries
  std::uint32_t keyAt = 0;        // as a member: its key in chars
  union {
    double number;
    std::uint32_t textAt;  // in chars
    struct {
      std::uint32_t param, fallback;  // a placeholder's "param" and "default" members
    } placeholder;
  };
  SceneNode() : number(0) {}
};

class SceneDoc {
 public:
  std::string display;  // the file as messages name it
  std::vector<SceneNode> nodes;
  // Every key and text, each a 32-bit length and then its bytes.
  std::string chars;

  const SceneNode& node(std::uint32_t i) const { return nodes[i]; }
  std::string_view key(const SceneNode& n) const { return at(n.keyAt); }
  // Whether a member's key is `name`; most keys differ in length and are
  // told apart without reading them.
  bool keyIs(const SceneNode& n, std::string_view name) const {
    if (n.keyLength != (name.size() < 255 ? name.size() : 255)) return false;
    std::string_view k = key(n);
    return k.size() == name.size() && std::memcmp(k.data(), name.data(), k.size()) == 0;
  }
  std::string_view text(const SceneNode& n) const { return at(n.textAt); }
  // The JSON path of a value ("/objects/3/components/0/Bar"; "/" for the root).
  std::string path(std::uint32_t i) const;

 private:
  std::string_view at(std::uint32_t offset) const {
    std::uint32_t length;
    std::memcpy(&length, chars.data() + offset, sizeof length);
    return {chars.data() + offset + sizeof length, length};
  }
};

// Reads scene files (and sprite catalogues) with one JSON parser whose
// buffers serve every file.
class SceneFileReader {
 public:
  SceneFileReader();
  ~SceneFileReader();
  // Throws ContentError naming `display` when the file cannot be read or is
  // not well-formed JSON.
  std::unique_ptr<SceneDoc> read(const std::string& path, const std::string& display);
  // The same for a file's text already read.
  std::unique_ptr<SceneDoc> parse(const std::string& text, const std::string& display);

 private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
};

}  // namespace bride
