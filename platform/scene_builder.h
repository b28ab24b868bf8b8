// The scene loader: builds a scene file's objects, components and controllers
// into the engine's pool. Files are read once and kept; each load walks the
// kept file, fills every component through its field table and, once every
// object exists, resolves the links and checks the bindings. Any fault is a
// ContentError naming the file and the place in it, and leaves nothing behind.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_doc.h"

namespace bride {

class Content;
class Engine;
class GameObject;

class SceneBuilder {
 public:
  explicit SceneBuilder(Content& content);
  ~SceneBuilder();
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

  // Builds the objects of the scene file at `path` as new roots in the
  // engine's pool, lifecycle held back. A file that names another scene than
  // `expectName` (when given) is refused.
  std::vector<GameObject*> build(Engine& engine, const std::string& path,
                                 std::string_view expectName);

 private:
  Content& content_;
  SceneFileReader reader_;
  std::map<std::string, std::unique_ptr<SceneDoc>, std::less<>> files_;  // read so far, by path
};

}  // namespace bride
