// Scene content: the data files under content/ that describe every scene's
// object tree, components, controller fields and bindings, plus the sprite and
// sound catalogues. The loader checks a scene fully before it is opened; any
// fault is a ContentError naming the file and the place in it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/name_index.h"

namespace bride {

class Engine;
class GameObject;

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string where, const std::string& what)
      : std::runtime_error(file + (where.empty() ? "" : " at " + where) + ": " + what),
        file_(std::move(file)),
        where_(std::move(where)) {}
  const std::string& file() const { return file_; }
  const std::string& where() const { return where_; }

 private:
  std::string file_, where_;
};

// A sprite's rectangle around its object's origin in its own units (y up), as
// the catalogue's descriptor gives it ("size" and "pivot").
struct SpriteExtent {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class SceneBuilder;
class SceneDoc;
class SceneFileReader;

// "malformed JSON at line L, column C" for a text that does not parse.
std::string locateSyntaxError(const std::string& text);

class Content {
 public:
  explicit Content(std::string dir);
  ~Content();
  const std::string& dir() const { return dir_; }

  // Sprite catalogue (content/sprites/*.json): resource paths and the
  // descriptors the renderer draws them from.
  bool hasSprite(std::string_view path) const;
  const nlohmann::json* spriteDescriptor(std::string_view path) const;
  // The sprite's extent, read when its catalogue is checked; false for a
  // sprite that is not listed or whose descriptor has no usable size.
  bool spriteExtent(std::string_view path, SpriteExtent& out) const;
  // Sprites directly in a folder ("Shirts/"), in natural order (2 before 10).
  std::vector<std::string> spritesIn(std::string_view folder) const;
  // Sound catalogue (content/sounds.json): clip names and lengths.
  bool hasClip(std::string_view clip) const;
  const std::map<std::string, nlohmann::json, std::less<>>& clips() const { return clips_; }

  bool hasScene(std::string_view scene) const;
  std::string scenePath(std::string_view scene) const;
  // Builds the scene's objects as new roots in the engine's pool, lifecycle
  // held back; throws ContentError and leaves nothing behind on any fault.
  std::vector<GameObject*> buildScene(Engine& engine, std::string_view scene);
  // Parses and builds a scene from a file outside content/ (tests, fixtures).
  std::vector<GameObject*> buildSceneFile(Engine& engine, const std::string& path);

 private:
  void loadCatalogues();
  std::string dir_;
  // Sprite paths to the catalogue file that lists them. The files are checked
  // whole at start-up but kept as text: a file is read into its values when
  // one of its sprites is first asked for, and a descriptor is made once,
  // when it is first asked for.
  NameIndex sprites_;
  struct Extent {
    SpriteExtent box;
    bool usable = false;
  };
  std::vector<Extent> extents_;                      // by sprite entry
  mutable std::vector<std::string> catalogueTexts_;  // emptied once read into values
  mutable std::vector<std::unique_ptr<SceneDoc>> catalogueDocs_;
  mutable std::vector<std::unique_ptr<nlohmann::json>> descriptors_;  // by sprite entry
  mutable std::unique_ptr<SceneFileReader> catalogueReader_;
  std::map<std::string, nlohmann::json, std::less<>> clips_;
  std::unique_ptr<SceneBuilder> builder_;  // keeps the scene files it has parsed
  bool cataloguesLoaded_ = false;
};

}  // namespace bride
