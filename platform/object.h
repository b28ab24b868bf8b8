// The scene tree: game objects with a transform, an active flag, ordered
// children and components. Objects are owned by the object pool and reached
// through generation-checked ids, so a stale reference to a destroyed object
// resolves to nothing instead of to whatever now lives at its address.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/block_pool.h"
#include "platform/math.h"

namespace bride {

class Engine;
class GameObject;
class ObjectPool;

// Two short texts (names, keys) compared in line: most differ in length or
// in their first letters.
inline bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t gen = 0;  // 0 never names a live object
  constexpr bool operator==(const ObjectId&) const = default;
};

// Thrown when game logic reaches through a link, name or path to something
// that is not there. Handlers and routines catch it at their edge, log one
// line and end; the game goes on.
class MissingThing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A weak link to a game object, as content fills a controller's fields. Reading
// through it when the object is gone throws MissingThing naming the link.
class ObjRef {
 public:
  ObjRef() = default;
  ObjRef(GameObject* obj);  // NOLINT: links are made from objects freely
  ObjRef(ObjectPool* pool, ObjectId id, std::string_view label = {})
      : pool_(pool), id_(id), label_(label) {}

  GameObject* get() const;
  explicit operator bool() const { return get() != nullptr; }
  GameObject& operator*() const { return need(); }
  GameObject* operator->() const { return &need(); }
  GameObject& need() const;
  ObjectId id() const { return id_; }
  std::string_view label() const { return label_; }
  void setLabel(std::string_view label) { label_ = label; }

 private:
  ObjectPool* pool_ = nullptr;
  ObjectId id_;
  std::string_view label_;  // the field name, for error lines
};

class Component {
 public:
  // From the block pool (platform/block_pool.h), as scene loads make many.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  Component() = default;
  // A copy belongs to no object yet and keeps only the enabled flag of its state.
  Component(const Component& o) : enabled_(o.enabled_), family_(o.family_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;
  virtual std::string_view typeName() const = 0;

  // For copying objects: a fresh copy of this component's settings, and the
  // re-pointing of its links into the copied tree.
  virtual std::unique_ptr<Component> clone() const = 0;
  virtual void remapLinks(const std::function<ObjRef(const ObjRef&)>& /*remap*/) {}
  // A copy does not go on playing what the original was playing.
  virtual void forgetPlayback() {}

  GameObject& object() const { return *owner_; }
  Engine& engine() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool destroyed() const { return destroyed_; }
  // Shown: enabled, not destroyed, and its object active in the hierarchy.
  bool live() const;
  // Behaviours and controllers, told apart without a cast: every component of
  // a scene is asked when the scene wakes.
  bool isBehaviour() const { return family_ != Family::Plain; }
  bool isController() const { return family_ == Family::Controller; }

 protected:
  enum class Family : std::uint8_t { Plain, Behaviour, Controller };
  explicit Component(Family f) : family_(f) {}
  // Called when enabled and active-in-hierarchy together turn on or off.
  virtual void liveChanged(bool /*nowLive*/) {}

 private:
  friend class GameObject;
  friend class ObjectPool;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool destroyed_ = false;
  Family family_ = Family::Plain;
};

class GameObject {
  // First, beside the transform: tweens read both every frame.
  GameObject* parent_ = nullptr;

 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  GameObject(Engine& engine, ObjectPool& pool, ObjectId id, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  Engine& engine() const { return *engine_; }
  ObjectPool& pool() const { return *pool_; }
  ObjectId id() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  bool destroyed() const { return destroyed_; }

  // Active flags. activeInHierarchy is kept up to date on every change, so
  // asking costs nothing.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  using Children = std::vector<GameObject*, BlockAllocator<GameObject*>>;
  using Components =
      std::vector<std::unique_ptr<Component>, BlockAllocator<std::unique_ptr<Component>>>;

  GameObject* parent() const { return parent_; }
  const Children& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  // Child by index; throws MissingThing when out of range.
  GameObject& child(std::size_t i) const;
  // First direct child with that name, or null.
  GameObject* findChild(std::string_view name) const;
  // Moves under `parent` (null: scene root) at the end of its children.
  // keepWorld keeps the world position, scale and rotation.
  void setParent(GameObject* parent, bool keepWorld = true);
  std::size_t siblingIndex() const;
  // This object or one of its parents is `root`.
  bool isWithin(const GameObject& root) const {
    for (const GameObject* at = this; at; at = at->parent_)
      if (at == &root) return true;
    return false;
  }

  // Transform: local values are stored; world values are derived through the
  // parents. Rotation is Euler degrees; z turns the object on screen, x and y
  // squash it (a card turning on its y axis shows its edge at 90 degrees).
  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  Vec3 localRotation;

  Affine2 localMatrix() const;
  Affine2 worldMatrix() const;
  Vec3 position() const;
  void setPosition(Vec3 world);
  Vec3 lossyScale() const;
  Vec3 rotation() const;  // world Euler degrees (z summed through the parents)

  // Components. get<T>() finds the first live-or-not, not destroyed component
  // of that type on this object.
  template <class T>
  T* get() const {
    for (const auto& c : components_)
      if (!c->destroyed()) {
        // Same type object: no cast walk needed (most lookups ask for the
        // exact type); a type nothing derives from takes no cast at all, and
        // anything else the full cast.
        if (&typeid(*c) == &typeid(T)) return static_cast<T*>(c.get());
        if constexpr (!std::is_final_v<T>)
          if (auto* t = dynamic_cast<T*>(c.get())) return t;
      }
    return nullptr;
  }
  template <class T>
  T& need() const {
    if (auto* t = get<T>()) return *t;
    throw MissingThing("object \"" + name_ + "\" has no " + std::string(T::kType));
  }
  Component* getByTypeName(std::string_view type) const;
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  Component& attach(std::unique_ptr<Component> c);
  const Components& components() const { return components_; }
  // Room for n more children or components, when a loader knows how many come.
  void reserveChildren(std::size_t n) { children_.reserve(children_.size() + n); }
  void reserveComponents(std::size_t n) { components_.reserve(components_.size() + n); }

  // Kept objects survive scene loads (the background music, for one).
  bool keptAcrossLoads() const { return kept_; }
  void keepAcrossLoads();

  // Tree-order search of this subtree (this object first).
  GameObject* findInSubtree(std::string_view name, bool activeOnly);

 private:
  friend class ObjectPool;
  friend class Component;
  void refreshActive(bool parentActive);
  void notifyLive(bool wasActive);

  Engine* engine_;
  ObjectPool* pool_;
  ObjectId id_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool kept_ = false;
  Children children_;
  Components components_;
};

// Owns every game object. Destruction is two-step: destroy() ends the object
// at once for everyone who asks (ids stop resolving, routines and tweens on it
// end, it leaves the tree), and the memory is released at the end of the frame
// so that a handler still holding a pointer does not touch freed memory.
class ObjectPool {
 public:
  explicit ObjectPool(Engine& engine);
  ~ObjectPool();

  GameObject& create(std::string name, GameObject* parent);
  GameObject* get(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.gen == id.gen ? s.obj.get() : nullptr;
  }
  void destroy(GameObject& obj);
  void destroyComponent(Component& c);
  // Destroys every object, kept ones too (the engine shutting down).
  void destroyAll();
  // Frees what destroy() left behind. Called once per frame, after the scene change.
  void collect();

  // Root objects in tree order (the current scene's, and kept ones).
  const GameObject::Children& roots() const { return roots_; }
  std::size_t liveCount() const { return live_; }

 private:
  friend class GameObject;
  struct Slot {
    std::unique_ptr<GameObject> obj;
    std::uint32_t gen = 0;
  };
  void destroyTree(GameObject& obj, bool inList = true);

  Engine& engine_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  GameObject::Children roots_;
  std::size_t live_ = 0;
};

}  // namespace bride
