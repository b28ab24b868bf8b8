// The checks a scene load makes once every object exists: object links
// followed by path, animator tracks that must lead to an object, and bindings
// whose controller must be in the scene. They are gathered while the objects
// are built and run together at the end.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace bride {

class Engine;
struct Binding;

// A template's own top objects, under the names the template gives them: its
// links find these first, so two uses under one parent (or a renamed use)
// each link within themselves.
using TopObjects = std::vector<std::pair<std::string, GameObject*>>;

// Where a relative link starts: the object a file's objects were put under
// (null: the scene root) and, in a template, its top objects.
struct LinkScope {
  GameObject* base = nullptr;
  const TopObjects* tops = nullptr;
};

// Where a deferred check came from. Formatting it costs more than the whole
// check, so a normal build leaves it empty; when a deferred check fails the
// scene is built again, diagnosing, to name the place.
struct SceneLocation {
  std::string file, where;
};

// Thrown by a fast build whose deferred checks failed: build again diagnosing.
struct NeedsDiagnosis {};

class SceneLinks {
 public:
  SceneLinks(Engine& engine, bool diagnose, const std::vector<GameObject*>& roots)
      : eng_(engine), diagnose_(diagnose), roots_(roots) {}

  bool diagnosing() const { return diagnose_; }
  // Fails a deferred check: a ContentError when diagnosing, else NeedsDiagnosis.
  [[noreturn]] void failLate(const SceneLocation& at, const std::string& what) const;

  // `ref` is set to the object at `path` once every object exists.
  void link(ObjRef& ref, LinkScope scope, std::string path, SceneLocation at);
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
    std::string path;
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
  GameObject* follow(LinkScope scope, const std::string& path);
  GameObject* childNamed(GameObject* parent, std::string_view name);
  void resolveLinks();
  void checkBindings();

  Engine& eng_;
  bool diagnose_;
  const std::vector<GameObject*>& roots_;  // the new scene's roots, as they are built
  std::unordered_map<const GameObject*, std::unordered_map<std::string_view, GameObject*>>
      childIndex_;
  std::vector<Fixup> fixups_;
  std::vector<BindingCheck> bindings_;
  std::vector<TrackCheck> tracks_;
};

// "a/b/../c" as its names, empty steps dropped.
std::vector<std::string> splitPath(std::string_view p);

}  // namespace bride
