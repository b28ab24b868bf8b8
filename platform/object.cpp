// The scene tree and the object pool.
#include "platform/object.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/block_pool.h"
#include "platform/engine.h"

namespace bride {

// Links game objects into a tree, works out their world transforms and tells components when they
// go live or stop. Activity flows downwards: setActive and setParent call refreshActive, which
// updates the cached flag, notifies the components and goes on to the children. Destruction takes
// an object off its list, ends its children and components, moves its slot's generation on so that
// old ids miss, and parks the memory until collect() frees it.
void* Component::operator new(std::size_t size) {
  return block_pool::allocate(size);
}
// The virtual destructor makes a delete through a Component pointer pass the derived size, so the
// block goes back with the size it was taken with.
void Component::operator delete(void* p, std::size_t size) noexcept {
  block_pool::release(p, size);
}
void* GameObject::operator new(std::size_t size) {
  return block_pool::allocate(size);
}
void GameObject::operator delete(void* p, std::size_t size) noexcept {
  block_pool::release(p, size);
}

// Needs an attached component: owner_ is null until attach() sets it.
Engine& Component::engine() const {
  return owner_->engine();
}

bool Component::live() const {
  return owner_ && enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (on == enabled_ || destroyed_) return;
  // Liveness is compared before and after, so enabling a component on an inactive object, false
  // both times, makes no call.
  bool was = live();
  enabled_ = on;
  if (was != live()) liveChanged(live());
}

ObjRef::ObjRef(GameObject* obj) {
  if (obj) {
    pool_ = &obj->pool();
    id_ = obj->id();
  }
}

GameObject* ObjRef::get() const {
  return pool_ ? pool_->get(id_) : nullptr;
}

GameObject& ObjRef::need() const {
  if (GameObject* o = get()) return *o;
  std::string what = label_.empty() ? std::string("link") : std::string(label_);
  // Generation 0 means the link was never filled; any other one did name an object once.
  throw MissingThing(id_.gen == 0 ? what + " is not set" : what + " points to a destroyed object");
}

GameObject::GameObject(Engine& engine, ObjectPool& pool, ObjectId id, std::string name)
    : engine_(&engine), pool_(&pool), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject& GameObject::child(std::size_t i) const {
  if (i >= children_.size())
    throw MissingThing("object \"" + name_ + "\" has no child " + std::to_string(i) + " (it has " +
                       std::to_string(children_.size()) + ")");
  return *children_[i];
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (GameObject* c : children_)
    if (sameText(c->name_, name)) return c;
  return nullptr;
}

std::size_t GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : pool_->roots_;
  // An object already off its list, as during its destruction, gets the list's size.
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void GameObject::setActive(bool on) {
  if (on == activeSelf_ || destroyed_) return;
  activeSelf_ = on;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  // A child's state depends on its own flag and this one, so when this one stays the same nothing
  // below can change and the walk stops.
  if (now == activeInHierarchy_) return;
  bool was = activeInHierarchy_;
  activeInHierarchy_ = now;
  notifyLive(was);
  for (GameObject* c : children_) c->refreshActive(now);
}

void GameObject::notifyLive(bool wasActive) {
  // Components whose enabled flag is off do not change liveness with the object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    // Indexing, with the size read again each round, keeps the loop valid when a liveChanged
    // attaches a component and the vector reallocates.
    Component& c = *components_[i];
    if (c.enabled_ && !c.destroyed_ && wasActive != activeInHierarchy_)
      c.liveChanged(activeInHierarchy_);
  }
}

Affine2 GameObject::localMatrix() const {
  // Turning about x or y in a flat scene squashes the object along that axis.
  Vec3 s = localScale;
  // At 60 degrees the width is halved (cosine 0.5); at 180 it is mirrored (cosine -1).
  if (localRotation.y != 0) s.x *= std::cos(localRotation.y * 3.14159265358979f / 180.f);
  if (localRotation.x != 0) s.y *= std::cos(localRotation.x * 3.14159265358979f / 180.f);
  return Affine2::trs(localPosition, localRotation.z, s);
}

Affine2 GameObject::worldMatrix() const {
  Affine2 m = localMatrix();
  for (const GameObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Vec3 GameObject::position() const {
  if (!parent_) return localPosition;
  Vec3 p = parent_->worldMatrix().apply(localPosition);
  // z is carried through the parents unscaled.
  float z = localPosition.z;
  // With local z 5 under parents at 2 and 1, the world z is 8; setPosition subtracts the same sum
  // to get 5 back.
  for (const GameObject* q = parent_; q; q = q->parent_) z += q->localPosition.z;
  p.z = z;
  return p;
}

void GameObject::setPosition(Vec3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  Vec3 local = parent_->worldMatrix().inverse().apply(world);
  float z = world.z;
  for (const GameObject* q = parent_; q; q = q->parent_) z -= q->localPosition.z;
  local.z = z;
  localPosition = local;
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale;
  // Multiplies axis by axis and ignores rotation: a parent turned by 90 degrees still scales x by
  // its own x.
  for (const GameObject* p = parent_; p; p = p->parent_)
    s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
  return s;
}

Vec3 GameObject::rotation() const {
  Vec3 r = localRotation;
  // Angles are summed without wrapping, so 270 under 180 gives 450.
  for (const GameObject* p = parent_; p; p = p->parent_) r = r + p->localRotation;
  return r;
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World values are derived through parent_, so they must be read before it changes.
  Vec3 worldPos = position();
  Vec3 worldScale = lossyScale();
  Vec3 worldRot = rotation();
  auto& from = parent_ ? parent_->children_ : pool_->roots_;
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = parent;
  (parent ? parent->children_ : pool_->roots_).push_back(this);
  if (keepWorld) {
    // Works against the new parent, which is already in place.
    setPosition(worldPos);
    Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent of scale 2 is stored as 3. An axis where the parent's scale is
    // 0 cannot be divided and takes the world scale as it is.
    localScale = {ps.x ? worldScale.x / ps.x : worldScale.x,
                  ps.y ? worldScale.y / ps.y : worldScale.y,
                  ps.z ? worldScale.z / ps.z : worldScale.z};
    localRotation = worldRot - (parent ? parent->rotation() : Vec3{});
  }
  refreshActive(parent ? parent->activeInHierarchy_ : true);
}

Component* GameObject::getByTypeName(std::string_view type) const {
  for (const auto& c : components_)
    if (!c->destroyed() && c->typeName() == type) return c.get();
  return nullptr;
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  // The owner is set and the component listed by now, so live() can answer and the handler can
  // find it through the object.
  if (ref.live()) ref.liveChanged(true);
  return ref;
}

void GameObject::keepAcrossLoads() {
  // Only a root can be kept; a child is moved to the root first.
  if (parent_) setParent(nullptr, true);
  kept_ = true;
}

GameObject* GameObject::findInSubtree(std::string_view name, bool activeOnly) {
  // Nothing below an inactive object is active in the hierarchy, so the whole branch is skipped.
  if (activeOnly && !activeInHierarchy_) return nullptr;
  if (name_ == name) return this;
  for (GameObject* c : children_)
    if (GameObject* f = c->findInSubtree(name, activeOnly)) return f;
  return nullptr;
}

ObjectPool::ObjectPool(Engine& engine) : engine_(engine) {}

ObjectPool::~ObjectPool() = default;

// Each destroy() takes the last root off the list, which is what ends the loop. The engine must
// still be usable, since components and collect() call into it.
void ObjectPool::destroyAll() {
  while (!roots_.empty()) destroy(*roots_.back());
  collect();
}

GameObject& ObjectPool::create(std::string name, GameObject* parent) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  // A new slot starts at 1 because 0 means "not set". A reused slot was moved on when its object
  // died: old id {5, 1} misses the new {5, 2}.
  if (s.gen == 0) s.gen = 1;
  s.obj = std::make_unique<GameObject>(engine_, *this, ObjectId{index, s.gen}, std::move(name));
  GameObject& obj = *s.obj;
  obj.parent_ = parent;
  // Set directly, without notifying, as the object has no components yet.
  obj.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  (parent ? parent->children_ : roots_).push_back(&obj);
  ++live_;
  return obj;
}

void ObjectPool::destroy(GameObject& obj) {
  if (obj.destroyed_) return;
  auto& list = obj.parent_ ? obj.parent_->children_ : roots_;
  // Off the list before any handler runs, so none finds it among its siblings.
  list.erase(std::remove(list.begin(), list.end(), &obj), list.end());
  destroyTree(obj);
}

void ObjectPool::destroyTree(GameObject& obj, bool inList) {
  // Set first, so a handler that destroys this object again returns at once.
  obj.destroyed_ = true;
  // Children first, last to first, as a tree is taken down.
  while (!obj.children_.empty()) {
    GameObject* c = obj.children_.back();
    obj.children_.pop_back();
    destroyTree(*c, /*inList=*/false);
  }
  for (auto& c : obj.components_) {
    if (c->destroyed_) continue;
    // Read before the flag is set, since live() is false for a destroyed component. The object's
    // id still resolves while these handlers run.
    bool wasLive = c->live();
    c->destroyed_ = true;
    if (wasLive) c->liveChanged(false);
    engine_.componentDestroyed(*c);
  }
  // A child was already taken off its parent's list: searching the rest of a
  // large family for it again would make tear-down quadratic.
  if (inList) {
    auto& list = obj.parent_ ? obj.parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), &obj), list.end());
  }
  // Looked up only after the handlers, as one that creates an object may grow slots_ and move the
  // slot. A generation that wraps to 0 becomes 1.
  Slot& s = slots_[obj.id_.index];
  // From here on every id of it resolves to nothing.
  if (++s.gen == 0) s.gen = 1;
  graveyard_.push_back(std::move(s.obj));
  --live_;
}

void ObjectPool::destroyComponent(Component& c) {
  if (c.destroyed_) return;
  bool wasLive = c.live();
  c.destroyed_ = true;
  if (wasLive) c.liveChanged(false);
  engine_.componentDestroyed(c);
  auto& comps = c.owner_->components_;
  // Searched after the callbacks, which may have changed the list; the component then stays in
  // memory until collect().
  auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
  if (it != comps.end()) {
    deadComponents_.push_back(std::move(*it));
    comps.erase(it);
  }
}

void ObjectPool::collect() {
  if (graveyard_.empty() && deadComponents_.empty()) return;
  // Comes before anything is freed, so the engine can still read the dead objects while dropping
  // them.
  engine_.forgetDead();
  // Freed slots become reusable only now, with their generation already moved on.
  for (auto& obj : graveyard_) free_.push_back(obj->id_.index);
  graveyard_.clear();
  deadComponents_.clear();
}

}  // namespace bride
