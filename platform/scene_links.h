// The checks a scene load makes once every object exists: object links
// followed by path, animator tracks that must lead to an object, and bindings
// whose controller must be in the scene. They are gathered while the objects
// are built and run together at the end.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace bride {

class Engine;
struct Binding;

// A template's own top objects, under the names the template gives them (views
// into its file): its links find these first, so two uses under one parent
// (or a renamed use) each link within themselves. Most templates have one.
class TopObjects {
 public:
  void add(std::string_view name, GameObject* obj) {
    if (n_ < 2)
      first_[n_++] = {name, obj};
    else
      more_.emplace_back(name, obj);
  }
  GameObject* find(std::string_view name) const {
    for (std::size_t i = 0; i < n_; ++i)
      if (sameText(first_[i].first, name)) return first_[i].second;
    for (const auto& [n, obj] : more_)
      if (sameText(n, name)) return obj;
    return nullptr;
  }

 private:
  std::pair<std::string_view, GameObject*> first_[2];
  std::size_t n_ = 0;
  std::vector<std::pair<std::string_view, GameObject*>> more_;
};

// Where a relative link starts: the object a file's objects were put under
// (null: the scene root) and, in a template, its top objects.
struct LinkScope {
  GameObject* base = nullptr;
  const TopObjects* tops = nullptr;
};

class SceneDoc;

// Where a deferred check came from: a value of a scene file, named as a path
// only if the check fails.
struct SceneLocation {
  const SceneDoc* doc = nullptr;
  std::uint32_t node = 0;
};

class SceneLinks {
 public:
  SceneLinks(Engine& engine, const std::vector<GameObject*>& roots) : eng_(engine), roots_(roots) {}

  // Fails a deferred check with a ContentError naming where it came from.
  [[noreturn]] void failLate(const SceneLocation& at, const std::string& what) const;

  // `ref` is set to the object at `path` once every object exists. The path
  // is a view into a parsed file, which outlives the build.
  void link(ObjRef& ref, LinkScope scope, std::string_view path, SceneLocation at);
  // An animator's track must lead from its object to another.
  void checkTrack(GameObject& animatorObj, std::vector<std::string> path, SceneLocation at);
  // A binding's controller must be on its target, or somewhere in the scene.
  void checkBinding(Binding& b, GameObject* context, SceneLocation at);

  // Runs every gathered check; throws as failLate does.
  void finish();

 private:
  struct Fixup {
    ObjRef* ref;
    LinkScope scope;
    std::string_view path;
    SceneLocation at;
  };
  struct BindingCheck {
    Binding* binding;
    GameObject* context;
    SceneLocation at;
  };
  struct TrackCheck {
    GameObject* animatorObj;
    std::vector<std::string> path;
    SceneLocation at;
  };
  GameObject* follow(LinkScope scope, std::string_view path);
  GameObject* childNamed(GameObject* parent, std::string_view name);
  void resolveLinks();
  void checkBindings();

  Engine& eng_;
  const std::vector<GameObject*>& roots_;  // the new scene's roots, as they are built
  // Large families by name, made when first looked into.
  struct Family {
    std::vector<GameObject*> slots;
    std::size_t mask = 0;
  };
  std::unordered_map<const GameObject*, Family> childIndex_;
  std::vector<Fixup> fixups_;
  std::vector<BindingCheck> bindings_;
  std::vector<TrackCheck> tracks_;
};

// "a/b/../c" as its names, empty steps dropped.
std::vector<std::string> splitPath(std::string_view p);

}  // namespace bride
