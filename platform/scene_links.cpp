// Deferred scene checks: links resolved by path, tracks and bindings checked,
// once the whole tree of a load is built.
#include "platform/scene_links.h"

#include <functional>

#include "platform/components.h"
#include "platform/content.h"
#include "platform/engine.h"
#include "platform/scene_doc.h"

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
  throw ContentError(at.doc->display, at.doc->path(at.node), what);
}

void SceneLinks::link(ObjRef& ref, LinkScope scope, std::string_view path, SceneLocation at) {
  fixups_.push_back({&ref, scope, path, std::move(at)});
}

void SceneLinks::checkTrack(GameObject& animatorObj, std::vector<std::string> path,
                            SceneLocation at) {
  tracks_.push_back({&animatorObj, std::move(path), std::move(at)});
}

void SceneLinks::checkBinding(Binding& b, GameObject* context, SceneLocation at) {
  bindings_.push_back({&b, context, at});
}

void SceneLinks::finish() {
  resolveLinks();
  checkBindings();
}

namespace {

// The names of a path in order, empty steps passed over.
class Steps {
 public:
  explicit Steps(std::string_view path) : rest_(path) {}
  bool next(std::string_view& name) {
    while (!rest_.empty()) {
      std::size_t slash = rest_.find('/');
      name = rest_.substr(0, slash);
      rest_ = slash == std::string_view::npos ? std::string_view() : rest_.substr(slash + 1);
      if (!name.empty()) return true;
    }
    return false;
  }

 private:
  std::string_view rest_;
};

}  // namespace

GameObject* SceneLinks::follow(LinkScope scope, std::string_view path) {
  bool absolute = !path.empty() && path[0] == '/';
  Steps steps(path);
  std::string_view first;
  const bool any = steps.next(first);
  GameObject* at = absolute ? nullptr : scope.base;
  bool taken = false;  // the first name already led somewhere
  if (!absolute && scope.tops && any && first != "..") {
    if (GameObject* top = scope.tops->find(first)) {
      at = top;
      taken = true;
    }
  }
  if (!taken && !at && any && first != "..") {
    // First step from the scene root: the new scene's roots, then kept objects.
    for (GameObject* r : roots_)
      if (sameText(r->name(), first)) {
        at = r;
        break;
      }
    if (!at)
      for (GameObject* r : eng_.objects().roots())
        if (r->keptAcrossLoads() && sameText(r->name(), first)) {
          at = r;
          break;
        }
    if (!at) return nullptr;
    taken = true;
  }
  auto step = [&](std::string_view name) {
    if (!at) return false;
    at = name == ".." ? at->parent() : childNamed(at, name);
    return true;
  };
  if (any && !taken && !step(first)) return nullptr;
  for (std::string_view name; steps.next(name);)
    if (!step(name)) return nullptr;
  return at;
}

// First child of that name. Item strips hold hundreds of siblings and every
// item links into them, so large families get an index.
GameObject* SceneLinks::childNamed(GameObject* parent, std::string_view name) {
  if (parent->childCount() < 16) return parent->findChild(name);
  auto [it, fresh] = childIndex_.try_emplace(parent);
  Family& family = it->second;
  auto hash = [](std::string_view s) { return std::hash<std::string_view>{}(s); };
  if (fresh) {
    // Open addressing at most half full; a name already there keeps its
    // first child.
    std::size_t size = 32;
    while (size < parent->childCount() * 2) size *= 2;
    family.slots.assign(size, nullptr);
    family.mask = size - 1;
    for (GameObject* c : parent->children())
      for (std::size_t i = hash(c->name()) & family.mask;; i = (i + 1) & family.mask) {
        if (!family.slots[i]) {
          family.slots[i] = c;
          break;
        }
        if (sameText(family.slots[i]->name(), c->name())) break;
      }
  }
  for (std::size_t i = hash(name) & family.mask;; i = (i + 1) & family.mask) {
    GameObject* c = family.slots[i];
    if (!c || sameText(c->name(), name)) return c;
  }
}

void SceneLinks::resolveLinks() {
  for (const Fixup& f : fixups_) {
    GameObject* target = follow(f.scope, f.path);
    if (!target) failLate(f.at, "no object at path \"" + std::string(f.path) + "\"");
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
  // Item strips bind hundreds of buttons to a few types: the scene is walked
  // once per type, not once per binding.
  std::unordered_map<std::string_view, bool> inScene;
  std::vector<GameObject*> stack;
  auto sceneHas = [&](const std::string& type) {
    auto [it, fresh] = inScene.try_emplace(type, false);
    if (!fresh) return it->second;
    stack.assign(roots_.begin(), roots_.end());
    for (GameObject* r : eng_.objects().roots())
      if (r->keptAcrossLoads()) stack.push_back(r);
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (o->getByTypeName(type)) return it->second = true;
      for (GameObject* c : o->children()) stack.push_back(c);
    }
    return false;
  };
  for (const auto& bc : bindings_) {
    GameObject* on = bc.binding->target.get();
    if (on && !on->getByTypeName(bc.binding->type))
      failLate(bc.at, "the object \"" + on->name() + "\" carries no " + bc.binding->type);
    if (!on && !sceneHas(bc.binding->type))
      failLate(bc.at, "the scene has no " + bc.binding->type + " for this binding to call");
  }
}

}  // namespace bride
