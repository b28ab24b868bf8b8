// Content: the sprite and sound catalogues, checked whole when the engine
// starts, and the scene files, found by name and built by the scene builder.
#include "platform/content.h"

#include <simdjson.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scene_builder.h"
#include "platform/scene_doc.h"

namespace bride {

namespace dom = simdjson::dom;

namespace {

// Natural order: "Dress_2" before "Dress_10".
bool naturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t i2 = i, j2 = j;
      while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
      while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
      auto na = a.substr(i, i2 - i), nb = b.substr(j, j2 - j);
      while (na.size() > 1 && na[0] == '0') na.remove_prefix(1);
      while (nb.size() > 1 && nb[0] == '0') nb.remove_prefix(1);
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = i2;
      j = j2;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

// A number of a descriptor as the painter's reader takes it: a float of the
// integer or double as parsed.
bool numberOf(dom::element e, float& out) {
  switch (e.type()) {
    case dom::element_type::INT64:
      out = static_cast<float>(e.get_int64().value_unsafe());
      return true;
    case dom::element_type::UINT64:
      out = static_cast<float>(e.get_uint64().value_unsafe());
      return true;
    case dom::element_type::DOUBLE:
      out = static_cast<float>(e.get_double().value_unsafe());
      return true;
    default:
      return false;
  }
}

bool numberPair(dom::element e, float& a, float& b) {
  dom::array pair;
  if (e.get_array().get(pair) || pair.size() != 2) return false;
  float x, y;
  if (!numberOf(pair.at(0).value_unsafe(), x) || !numberOf(pair.at(1).value_unsafe(), y))
    return false;
  a = x;
  b = y;
  return true;
}

// The rectangle a descriptor's "size" (two numbers above 0) and "pivot"
// ("left", "right", "bottom", "top" or two numbers; the centre when absent)
// give; false without a usable size. A key written twice counts as last
// written, as the descriptor the painter reads keeps it.
bool extentOf(dom::object desc, SpriteExtent& box) {
  dom::element size, pivot;
  bool hasSize = false, hasPivot = false;
  for (auto [key, value] : desc) {
    if (key == "size") {
      size = value;
      hasSize = true;
    } else if (key == "pivot") {
      pivot = value;
      hasPivot = true;
    }
  }
  float w = 0, h = 0;
  if (!hasSize || !numberPair(size, w, h) || !(w > 0) || !(h > 0)) return false;
  float px = 0.5f, py = 0.5f;
  if (hasPivot) {
    std::string_view p;
    if (!pivot.get_string().get(p)) {
      if (p == "left") px = 0;
      if (p == "right") px = 1;
      if (p == "bottom") py = 0;
      if (p == "top") py = 1;
    } else {
      numberPair(pivot, px, py);
    }
  }
  box = {-px * w, -py * h, (1 - px) * w, (1 - py) * h};
  return true;
}

}  // namespace

// Malformed JSON: ask the slower, chattier parser where exactly it breaks.
std::string locateSyntaxError(const std::string& text) {
  try {
    nlohmann::json parsed = nlohmann::json::parse(text);
    (void)parsed;
  } catch (const nlohmann::json::parse_error& e) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    return "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(col);
  } catch (...) {
  }
  return "malformed JSON";
}

namespace {

nlohmann::json readJsonFile(const std::string& path, const std::string& display) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(display, "", "cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return nlohmann::json::parse(ss.str());
  } catch (const nlohmann::json::parse_error&) {
    throw ContentError(display, "", locateSyntaxError(ss.str()));
  }
}

// Reads a whole file with the spare room after its end that the fast parser
// wants, so it parses in place.
bool readPadded(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const auto end = in.tellg();
  if (end < 0) return false;
  auto size = static_cast<std::size_t>(end);
  out.reserve(size + simdjson::SIMDJSON_PADDING);
  out.resize(size);
  in.seekg(0);
  return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(size)));
}

}  // namespace

Content::Content(std::string dir)
    : dir_(std::move(dir)), builder_(std::make_unique<SceneBuilder>(*this)) {
  loadCatalogues();
}
Content::~Content() = default;

void Content::loadCatalogues() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path spritesDir = fs::path(dir_) / "sprites";
  if (fs::is_directory(spritesDir, ec)) {
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(spritesDir, ec))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // Checked whole here, but kept as text and only parsed for drawing: a
    // headless run draws none, and every launch pays this.
    dom::parser parser;
    for (const auto& f : files) {
      std::string display = "sprites/" + f.filename().string();
      std::string text;
      if (!readPadded(f.string(), text)) throw ContentError(display, "", "cannot be read");
      dom::element root;
      if (parser.parse(text).get(root)) throw ContentError(display, "", locateSyntaxError(text));
      dom::object catalogue;
      if (root["sprites"].get(catalogue))
        throw ContentError(display, "/", "a sprite catalogue holds {\"sprites\": {PATH: {...}}}");
      auto fileIndex = static_cast<std::uint32_t>(catalogueTexts_.size());
      for (auto [key, desc] : catalogue) {
        if (desc.type() != dom::element_type::OBJECT)
          throw ContentError(display, "/sprites/" + std::string(key),
                             "a sprite descriptor is an object");
        if (!sprites_.add(std::string(key), fileIndex))
          throw ContentError(display, "/sprites/" + std::string(key),
                             "sprite \"" + std::string(key) + "\" is listed twice");
        // Layout asks for extents as scenes open: read them now, from the
        // values at hand, rather than parse a catalogue then.
        Extent& e = extents_.emplace_back();
        e.usable = extentOf(desc.get_object().value_unsafe(), e.box);
      }
      catalogueTexts_.push_back(std::move(text));
    }
    catalogueDocs_.resize(catalogueTexts_.size());
    descriptors_.resize(sprites_.names().size());
  }
  fs::path sounds = fs::path(dir_) / "sounds.json";
  if (fs::exists(sounds, ec)) {
    nlohmann::json j = readJsonFile(sounds.string(), "sounds.json");
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_object())
      throw ContentError("sounds.json", "/",
                         "the sound catalogue holds {\"clips\": {NAME: {...}}}");
    for (auto& [name, desc] : j["clips"].items()) {
      if (!desc.is_object() || !desc.contains("length") || !desc["length"].is_number())
        throw ContentError("sounds.json", "/clips/" + name, "a clip needs a \"length\" in seconds");
      clips_[name] = desc;
    }
  }
  cataloguesLoaded_ = true;
}

bool Content::hasSprite(std::string_view path) const {
  return sprites_.contains(path);
}

namespace {

// A value of a catalogue as the painter reads it. Whole numbers come out as
// the JSON reader writes them (unsigned when not negative).
nlohmann::json toJson(const SceneDoc& doc, std::uint32_t i) {
  const SceneNode& n = doc.node(i);
  switch (n.type) {
    case SceneNode::Type::Object:
    case SceneNode::Type::Placeholder: {
      nlohmann::json o = nlohmann::json::object();
      for (std::uint32_t c = n.first; c != kNoNode; c = doc.node(c).next)
        o[std::string(doc.key(doc.node(c)))] = toJson(doc, c);
      return o;
    }
    case SceneNode::Type::Array: {
      nlohmann::json a = nlohmann::json::array();
      for (std::uint32_t c = n.first; c != kNoNode; c = doc.node(c).next)
        a.push_back(toJson(doc, c));
      return a;
    }
    case SceneNode::Type::Number:
      if (n.flag && n.number >= 0) return static_cast<std::uint64_t>(n.number);
      if (n.flag) return static_cast<std::int64_t>(n.number);
      return n.number;
    case SceneNode::Type::Text:
      return std::string(doc.text(n));
    case SceneNode::Type::Flag:
      return n.flag;
    case SceneNode::Type::Null:
      break;
  }
  return nullptr;
}

}  // namespace

const nlohmann::json* Content::spriteDescriptor(std::string_view path) const {
  long entry = sprites_.find(path);
  if (entry < 0) return nullptr;
  auto& made = descriptors_[static_cast<std::size_t>(entry)];
  if (made) return made.get();
  std::uint32_t file = sprites_.value(entry);
  auto& doc = catalogueDocs_[file];
  if (!doc) {
    // The text was checked at start-up, so it parses; it is not needed again.
    if (!catalogueReader_) catalogueReader_ = std::make_unique<SceneFileReader>();
    doc = catalogueReader_->parse(catalogueTexts_[file], "sprites");
    std::string().swap(catalogueTexts_[file]);
  }
  const std::string& name = sprites_.names()[static_cast<std::size_t>(entry)];
  const SceneNode& root = doc->node(0);
  for (std::uint32_t c = root.first; c != kNoNode; c = doc->node(c).next) {
    if (doc->node(c).keyId != SceneKey::Other || !doc->keyIs(doc->node(c), "sprites")) continue;
    for (std::uint32_t d = doc->node(c).first; d != kNoNode; d = doc->node(d).next)
      if (doc->keyIs(doc->node(d), name)) {
        made = std::make_unique<nlohmann::json>(toJson(*doc, d));
        return made.get();
      }
  }
  return nullptr;
}

bool Content::spriteExtent(std::string_view path, SpriteExtent& out) const {
  long entry = sprites_.find(path);
  if (entry < 0) return false;
  const Extent& e = extents_[static_cast<std::size_t>(entry)];
  if (e.usable) out = e.box;
  return e.usable;
}

std::vector<std::string> Content::spritesIn(std::string_view folder) const {
  std::vector<std::string> out;
  for (const std::string& name : sprites_.names())
    if (std::string_view(name).starts_with(folder) &&
        std::string_view(name).substr(folder.size()).find('/') == std::string_view::npos)
      out.push_back(name);
  // Names the natural order holds equal ("a2", "a02") keep their text order.
  std::sort(out.begin(), out.end());
  std::stable_sort(out.begin(), out.end(), naturalLess);
  return out;
}

bool Content::hasClip(std::string_view clip) const {
  return clips_.count(clip) != 0;
}

std::string Content::scenePath(std::string_view scene) const {
  return dir_ + "/scenes/" + std::string(scene) + ".json";
}

bool Content::hasScene(std::string_view scene) const {
  std::error_code ec;
  return !scene.empty() && scene.find('/') == std::string_view::npos &&
         std::filesystem::exists(scenePath(scene), ec);
}

std::vector<GameObject*> Content::buildScene(Engine& engine, std::string_view scene) {
  if (!hasScene(scene))
    throw ContentError("scenes/" + std::string(scene) + ".json", "", "no such scene");
  return builder_->build(engine, scenePath(scene), scene);
}

std::vector<GameObject*> Content::buildSceneFile(Engine& engine, const std::string& path) {
  return builder_->build(engine, path, {});
}

}  // namespace bride
