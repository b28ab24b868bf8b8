// Deferred scene checks: links resolved by path, tracks and bindings checked,
// once the whole tree of a load is built.
#include "platform/scene_links.h"

#include "platform/components.h"
#include "platform/content.h"
#include "platform/engine.h"

namespace bride {

std::vector<std::string> splitPath(std::string_view p) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t slash = p.find('/', start);
    if (slash == std::string_view::npos) slash = p.size();
    if (slash > start) out.emplace_back(p.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}

void SceneLinks::failLate(const SceneLocation& at, const std::string& what) const {
  if (!diagnose_) throw NeedsDiagnosis{};
  throw ContentError(at.file, at.where, what);
}

void SceneLinks::link(ObjRef& ref, LinkScope scope, std::string path, SceneLocation at) {
  fixups_.push_back({&ref, scope, std::move(path), std::move(at)});
}

void SceneLinks::checkTrack(GameObject& animatorObj, std::vector<std::string> path,
                            SceneLocation at) {
  tracks_.push_back({&animatorObj, std::move(path), std::move(at)});
}

void SceneLinks::checkBinding(Binding& b, GameObject* context, SceneLocation at) {
  if (diagnose_) b.where = at.file + " at " + at.where;
  bindings_.push_back({&b, context, std::move(at)});
}

void SceneLinks::finish() {
  resolveLinks();
  checkBindings();
}

GameObject* SceneLinks::follow(LinkScope scope, const std::string& path) {
  bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string> parts = splitPath(path);
  GameObject* at = absolute ? nullptr : scope.base;
  std::size_t i = 0;
  if (!absolute && scope.tops && !parts.empty() && parts[0] != "..") {
    for (const auto& [name, obj] : *scope.tops)
      if (name == parts[0]) {
        at = obj;
        i = 1;
        break;
      }
  }
  if (i == 0 && !at && !parts.empty() && parts[0] != "..") {
    // First step from the scene root: the new scene's roots, then kept objects.
    for (GameObject* r : roots_)
      if (r->name() == parts[0]) {
        at = r;
        break;
      }
    if (!at)
      for (GameObject* r : eng_.objects().roots())
        if (r->keptAcrossLoads() && r->name() == parts[0]) {
          at = r;
          break;
        }
    if (!at) return nullptr;
    i = 1;
  }
  for (; i < parts.size(); ++i) {
    if (!at) return nullptr;
    at = parts[i] == ".." ? at->parent() : childNamed(at, parts[i]);
  }
  return at;
}

// First child of that name. Item strips hold hundreds of siblings and every
// item links into them, so large families get an index.
GameObject* SceneLinks::childNamed(GameObject* parent, std::string_view name) {
  if (parent->childCount() < 16) return parent->findChild(name);
  auto [it, fresh] = childIndex_.try_emplace(parent);
  if (fresh)
    for (GameObject* c : parent->children()) it->second.try_emplace(c->name(), c);
  auto found = it->second.find(name);
  return found == it->second.end() ? nullptr : found->second;
}

void SceneLinks::resolveLinks() {
  for (const Fixup& f : fixups_) {
    GameObject* target = follow(f.scope, f.path);
    if (!target) failLate(f.at, "no object at path \"" + f.path + "\"");
    std::string_view label = f.ref->label();
    *f.ref = ObjRef(target);
    f.ref->setLabel(label);
  }
  for (const TrackCheck& t : tracks_) {
    GameObject* at = t.animatorObj;
    for (const auto& p : t.path) {
      at = p == ".." ? at->parent() : at->findChild(p);
      if (!at) break;
    }
    if (!at) failLate(t.at, "the track's path names no object under the animator");
  }
}

void SceneLinks::checkBindings() {
  auto hasType = [&](const std::string& type, GameObject* under) {
    std::vector<GameObject*> stack(under ? std::vector<GameObject*>{under} : roots_);
    if (!under)
      for (GameObject* r : eng_.objects().roots())
        if (r->keptAcrossLoads()) stack.push_back(r);
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (o->getByTypeName(type)) return true;
      if (under) break;
      for (GameObject* c : o->children()) stack.push_back(c);
    }
    return false;
  };
  // Item strips bind hundreds of buttons to a few types: walk the scene once
  // per type, not once per binding.
  std::unordered_map<std::string_view, bool> inScene;
  auto sceneHas = [&](const std::string& type) {
    auto [it, fresh] = inScene.try_emplace(type, false);
    if (fresh) it->second = hasType(type, nullptr);
    return it->second;
  };
  for (const auto& bc : bindings_) {
    GameObject* on = bc.binding->target.get();
    if (on && !hasType(bc.binding->type, on))
      failLate(bc.at, "the object \"" + on->name() + "\" carries no " + bc.binding->type);
    if (!on && !sceneHas(bc.binding->type))
      failLate(bc.at, "the scene has no " + bc.binding->type + " for this binding to call");
  }
}

}  // namespace bride
