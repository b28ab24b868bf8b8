// Scene files read into SceneDocs: parsed with a fast JSON parser whose
// buffers are kept from one file to the next, then copied into the flat form
// the builder walks, so nothing of the parser is kept per file.
#include "platform/scene_doc.h"

#include <fcntl.h>
#include <simdjson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/content.h"

namespace bride {

namespace dom = simdjson::dom;

// The converter below reads the DOM's tape, whose layout this major version
// fixes.
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3, "check the tape layout of this simdjson");

std::string SceneDoc::path(std::uint32_t i) const {
  std::vector<std::uint32_t> chain;
  for (std::uint32_t n = i; nodes[n].parent != kNoNode; n = nodes[n].parent) chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const SceneNode& n = nodes[*it];
    out += '/';
    if (nodes[n.parent].type == SceneNode::Type::Array) {
      std::size_t index = 0;
      for (std::uint32_t c = nodes[n.parent].first; c != *it; c = nodes[c].next) ++index;
      out += std::to_string(index);
    } else {
      out += key(n);
    }
  }
  return out.empty() ? "/" : out;
}

namespace {

// `k` (of the literal's length) against the literal, compared in line.
template <std::size_t N>
bool same(std::string_view k, const char (&lit)[N]) {
  return std::memcmp(k.data(), lit, N - 1) == 0;
}

SceneKey keyId(std::string_view k) {
  switch (k.size()) {
    case 3:
      if (same(k, "use")) return SceneKey::Use;
      if (same(k, "pos")) return SceneKey::Pos;
      if (same(k, "rot")) return SceneKey::Rot;
      break;
    case 4:
      if (same(k, "name")) return SceneKey::Name;
      if (same(k, "type")) return SceneKey::Type;
      if (same(k, "each")) return SceneKey::Each;
      if (same(k, "step")) return SceneKey::Step;
      break;
    case 5:
      if (same(k, "scale")) return SceneKey::Scale;
      if (same(k, "param")) return SceneKey::Param;
      if (same(k, "scene")) return SceneKey::Scene;
      break;
    case 6:
      if (same(k, "params")) return SceneKey::Params;
      if (same(k, "active")) return SceneKey::Active;
      break;
    case 7:
      if (same(k, "enabled")) return SceneKey::Enabled;
      if (same(k, "objects")) return SceneKey::Objects;
      if (same(k, "default")) return SceneKey::Default;
      break;
    case 8:
      if (same(k, "children")) return SceneKey::Children;
      if (same(k, "template")) return SceneKey::Template;
      break;
    case 10:
      if (same(k, "components")) return SceneKey::Components;
      break;
    default:
      break;
  }
  return SceneKey::Other;
}

// Copies the parsed values into nodes, in file order, straight from the
// parser's tape of the document (the layout simdjson documents for its DOM:
// one 64-bit word a value, its kind in the top byte; "{" and "[" hold the
// place after their closing brace, strings an offset into the string buffer
// where a 32-bit length precedes the bytes, numbers the word that follows).
// The string buffer is copied whole, so keys and texts keep their offsets.
class Converter {
 public:
  Converter(SceneDoc& doc, const dom::document& parsed)
      : doc_(doc), tape_(parsed.tape.get()), strings_(parsed.string_buf.get()) {}

  // One pass along the tape, the open arrays and objects on a stack: each
  // value becomes the next node, linked after its parent's last one.
  void root() {
    // The root word holds the place of the last word: the tape's length. No
    // value takes less than a word, so the nodes never move while made.
    const auto end = static_cast<std::size_t>(payload(tape_[0]));
    doc_.nodes.reserve(end);
    SceneNode* const nodes = doc_.nodes.data();
    std::uint32_t made = 0;
    std::vector<Open> open;
    open.reserve(32);
    std::uint32_t key = kNoKey;
    for (std::size_t at = 1; at < end;) {
      const std::uint64_t word = tape_[at];
      const std::uint32_t id = made++;
      SceneNode& n = doc_.nodes.emplace_back();
      if (!open.empty()) {
        Open& o = open.back();
        n.parent = o.id;
        if (o.last == kNoNode)
          nodes[o.id].first = id;
        else
          nodes[o.last].next = id;
        o.last = id;
        ++o.count;
      }
      if (key != kNoKey) {
        std::string_view k = view(key);
        n.keyAt = key;
        n.keyId = keyId(k);
        n.keyLength = static_cast<std::uint8_t>(k.size() < 255 ? k.size() : 255);
      }
      switch (kind(word)) {
        case '[':
        case '{':
          n.type = kind(word) == '[' ? SceneNode::Type::Array : SceneNode::Type::Object;
          open.push_back({id, kNoNode, 0, kind(word) == '{'});
          ++at;
          break;
        case '"':
          n.type = SceneNode::Type::Text;
          n.textAt = string(word);
          ++at;
          break;
        case 'l':
          setNumber(n, static_cast<double>(next<std::int64_t>(at)), true);
          at += 2;
          break;
        case 'u':
          setNumber(n, static_cast<double>(next<std::uint64_t>(at)), true);
          at += 2;
          break;
        case 'd':
          setNumber(n, next<double>(at), false);
          at += 2;
          break;
        case 't':
        case 'f':
          n.type = SceneNode::Type::Flag;
          n.flag = kind(word) == 't';
          ++at;
          break;
        default:  // 'n'
          n.type = SceneNode::Type::Null;
          ++at;
          break;
      }
      // Close what ends here; inside an object, the next member's key.
      while (!open.empty() && (kind(tape_[at]) == '}' || kind(tape_[at]) == ']')) {
        const Open& o = open.back();
        nodes[o.id].count = o.count;
        if (o.object) markPlaceholder(o.id);
        open.pop_back();
        ++at;
      }
      if (open.empty()) break;
      key = open.back().object ? string(tape_[at++]) : kNoKey;
    }
    // The parser writes strings one after another in the order of the tape:
    // the buffer is used up to the end of the last one.
    std::size_t used = 0;
    if (lastString_ != kNoKey) {
      std::uint32_t length;
      std::memcpy(&length, strings_ + lastString_, sizeof length);
      used = lastString_ + sizeof length + length + 1;
    }
    doc_.chars.assign(reinterpret_cast<const char*>(strings_), used);
  }

 private:
  static constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;
  struct Open {
    std::uint32_t id, last, count;
    bool object;
  };

  static char kind(std::uint64_t word) { return static_cast<char>(word >> 56); }
  static std::uint64_t payload(std::uint64_t word) { return word & 0x00FFFFFFFFFFFFFFull; }

  // A string's place in the buffer, noted as the last one seen.
  std::uint32_t string(std::uint64_t word) {
    lastString_ = static_cast<std::uint32_t>(payload(word));
    return lastString_;
  }
  std::string_view view(std::uint32_t at) const {
    std::uint32_t length;
    std::memcpy(&length, strings_ + at, sizeof length);
    return {reinterpret_cast<const char*>(strings_ + at + sizeof length), length};
  }
  template <class T>
  T next(std::size_t at) const {
    T x;
    std::memcpy(&x, &tape_[at + 1], sizeof x);
    return x;
  }
  static void setNumber(SceneNode& n, double d, bool whole) {
    n.type = SceneNode::Type::Number;
    n.number = d;
    n.flag = whole;
  }

  // {"param": NAME} with an optional "default", and nothing else: an object
  // that holds other keys as well (an animator transition's "param") is a value.
  void markPlaceholder(std::uint32_t id) {
    SceneNode& n = doc_.nodes[id];
    if (n.count == 0 || n.count > 2) return;
    std::uint32_t param = kNoNode, fallback = kNoNode;
    for (std::uint32_t c = n.first; c != kNoNode; c = doc_.nodes[c].next) {
      SceneKey k = doc_.nodes[c].keyId;
      if (k == SceneKey::Param && param == kNoNode)
        param = c;
      else if (k == SceneKey::Default && fallback == kNoNode)
        fallback = c;
      else if (k != SceneKey::Param && k != SceneKey::Default)
        return;
    }
    if (param == kNoNode) return;
    n.type = SceneNode::Type::Placeholder;
    n.placeholder = {param, fallback};
  }

  SceneDoc& doc_;
  const std::uint64_t* tape_;
  const std::uint8_t* strings_;
  std::uint32_t lastString_ = kNoKey;  // none yet
};

// The whole file, with the spare room after its end the parser reads into.
bool readPadded(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    auto size = static_cast<std::size_t>(st.st_size);
    out.reserve(size + simdjson::SIMDJSON_PADDING);
    out.resize(size);
    std::size_t got = 0;
    while (ok && got < size) {
      ssize_t n = ::read(fd, out.data() + got, size - got);
      if (n <= 0 && errno != EINTR) ok = false;
      if (n > 0) got += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

struct SceneFileReader::Parser {
  dom::parser parser;
  std::string text;
};

SceneFileReader::SceneFileReader() : parser_(std::make_unique<Parser>()) {}
SceneFileReader::~SceneFileReader() = default;

std::unique_ptr<SceneDoc> SceneFileReader::read(const std::string& path,
                                                const std::string& display) {
  std::string& text = parser_->text;
  if (!readPadded(path, text)) throw ContentError(display, "", "cannot be read");
  return parse(text, display);
}

std::unique_ptr<SceneDoc> SceneFileReader::parse(const std::string& text,
                                                 const std::string& display) {
  auto doc = std::make_unique<SceneDoc>();
  doc->display = display;
  dom::element root;
  // Parsed in place when the text has the spare room after its end that the
  // parser reads into (as read() leaves it), else from a padded copy.
  if (parser_->parser.parse(text).get(root))
    throw ContentError(display, "", locateSyntaxError(text));
  Converter(*doc, parser_->parser.doc).root();
  return doc;
}

}  // namespace bride
