// The frame loop, scene changes, lookups and handler dispatch.
#include "platform/engine.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/animation.h"
#include "platform/components.h"
#include "platform/grid_layout.h"

namespace bride {

Engine::Engine(EngineConfig config, std::unique_ptr<PrefStore> prefs)
    : config_(std::move(config)),
      random_(config_.seed),
      prefs_(prefs ? std::move(prefs) : makeMemoryStore()),
      looks_(makeMemoryLookStore()),
      content_(config_.contentDir),
      layout_(*this, config_.frameWidth, config_.frameHeight),
      pool_(*this),
      tweens_(pool_),
      scrolling_(*this) {
  device_.width = config_.screenWidth;
  device_.height = config_.screenHeight;
  device_.setClock(localNow());
  layout_.update();
  for (const auto& [name, desc] : content_.clips())
    audio_.setClipLength(name, desc["length"].get<double>());
  routines_.setErrorSink(
      [this](const Controller* owner, std::string_view routine, std::string_view what) {
        reportError(owner ? owner->describe() : "engine", routine, what);
      });
}

Engine::~Engine() {
  // Objects go first, while every service they may call on is still here.
  pool_.destroyAll();
}

void Engine::reportError(std::string_view who, std::string_view step, std::string_view what) {
  std::string line = "error: ";
  line += who;
  if (!step.empty()) {
    line += ": ";
    line += step;
  }
  line += ": ";
  line += what;
  log_.write(line);
}

bool Engine::runHandler(Controller& c, const HandlerDesc& h, std::span<const Value> args) {
  try {
    h.call(c, args);
    return true;
  } catch (const std::exception& e) {
    reportError(c.describe(), h.name, e.what());
  }
  return false;
}

void Engine::runBinding(const Binding& b, GameObject* context) {
  // Bindings carry no content location (formatting it for every binding would
  // slow every scene load), so errors name the object they came from.
  auto where = [&] {
    return !b.where.empty() ? b.where
           : context        ? "binding on \"" + context->name() + "\""
                            : std::string("binding");
  };
  Controller* target = nullptr;
  if (b.target.id().gen != 0) {
    GameObject* on = b.target.get();
    if (!on) {
      reportError(where(), b.type + "." + b.handler, "its object is gone");
      return;
    }
    target = dynamic_cast<Controller*>(on->getByTypeName(b.type));
  } else {
    if (context) target = dynamic_cast<Controller*>(context->getByTypeName(b.type));
    if (!target) target = findController(b.type);
  }
  if (!target) {
    reportError(where(), b.type + "." + b.handler, "no " + b.type + " in the scene");
    return;
  }
  if (const HandlerDesc* h = target->controllerType().handler(b.handler, b.args.size()))
    runHandler(*target, *h, b.args);
}

bool Engine::openFirst(std::string_view scene) {
  pending_.reset();
  if (!build(scene)) return false;
  time_ = 0;
  return true;
}

bool Engine::openLoaded(std::string_view scene, std::string_view previous) {
  if (!openFirst(scene)) return false;
  previous_ = std::string(previous);
  settleLayout();
  pool_.collect();
  return true;
}

void Engine::loadScene(std::string_view scene) {
  pending_ = std::string(scene);
}

bool Engine::build(std::string_view scene) {
  std::vector<GameObject*> old;
  for (GameObject* r : pool_.roots())
    if (!r->keptAcrossLoads()) old.push_back(r);
  std::vector<GameObject*> made;
  ++building_;
  try {
    made = content_.buildScene(*this, scene);
  } catch (const ContentError& e) {
    --building_;
    reportError("scene \"" + std::string(scene) + "\"", "", e.what());
    return false;
  }
  --building_;
  // The old scene goes before the new one wakes, as a load replaces a screen.
  for (GameObject* r : old) pool_.destroy(*r);
  // Laid out before it wakes: its opening steps see their objects in place.
  layout_.placeNew(made);
  previous_ = std::move(scene_);
  scene_ = std::string(scene);
  holdForDialog(false);  // a dialog's hold ends with its screen
  clicked_ = {};
  pressedOn_ = {};
  scrolling_.cancel();
  for (GameObject* r : made) wake(*r);
  return true;
}

void Engine::behaviourLiveChanged(Behaviour& b, bool live) {
  if (building_) return;
  // Animators, scroll views and grids are built-in components, never
  // controllers: most behaviours of a scene skip the casts.
  if (!b.isController()) {
    // Each of these is final: its exact type is asked, not cast to.
    const std::type_info& type = typeid(b);
    if (&type == &typeid(Animator)) {
      auto* a = static_cast<Animator*>(&b);
      if (live && std::find(animators_.begin(), animators_.end(), a) == animators_.end())
        animators_.push_back(a);
    } else if (&type == &typeid(ScrollView)) {
      if (live) scrolling_.track(static_cast<ScrollView&>(b));
    } else if (&type == &typeid(GridLayout)) {
      auto* g = static_cast<GridLayout*>(&b);
      if (live && std::find(grids_.begin(), grids_.end(), g) == grids_.end()) grids_.push_back(g);
    }
  }
  if (live) {
    if (!b.started_ && !b.queued_) {
      b.queued_ = true;
      starts_.push_back(&b);
    }
    if (b.wantsUpdate() && !b.registered_) {
      b.registered_ = true;
      updaters_.push_back(&b);
    }
    try {
      b.onEnable();
    } catch (const std::exception& e) {
      reportError(b.describe(), "onEnable", e.what());
    }
  } else {
    try {
      b.onDisable();
    } catch (const std::exception& e) {
      reportError(b.describe(), "onDisable", e.what());
    }
  }
}

void Engine::componentDestroyed(Component& c) {
  deadPending_ = true;
  // Controllers and audio sources are behaviours: plain components (most of
  // a torn-down scene) take no cast.
  if (!c.isBehaviour()) return;
  auto* b = static_cast<Behaviour*>(&c);
  try {
    b->onDestroy();
  } catch (const std::exception& e) {
    reportError(b->describe(), "onDestroy", e.what());
  }
  // After onDestroy, so a routine it starts cannot outlive its controller.
  if (c.isController()) static_cast<Controller*>(b)->stopAllRoutines();
  if (auto* a = dynamic_cast<AudioSource*>(b)) audio_.forget(*a);
}

void Engine::forgetDead() {
  if (!deadPending_) return;
  deadPending_ = false;
  auto dead = [](const Component* c) { return c->destroyed(); };
  std::erase_if(starts_, dead);
  std::erase_if(updaters_, dead);
  std::erase_if(controllers_, dead);
  std::erase_if(animators_, dead);
  std::erase_if(grids_, dead);
  std::erase_if(particles_, dead);
  scrolling_.forgetDead();
}

void Engine::particleStarted(ParticleEffect& p) {
  if (std::find(particles_.begin(), particles_.end(), &p) == particles_.end())
    particles_.push_back(&p);
}

GameObject& Engine::create(std::string name, GameObject* parent) {
  return pool_.create(std::move(name), parent);
}

GameObject& Engine::copy(const GameObject& original, GameObject* parent) {
  // Copy the tree with lifecycle held back, re-point links that lead inside
  // it to the copies, then wake the copy as a scene load would.
  std::unordered_map<const GameObject*, GameObject*> made;
  ++building_;
  std::function<GameObject&(const GameObject&, GameObject*)> copyTree =
      [&](const GameObject& from, GameObject* under) -> GameObject& {
    GameObject& to = pool_.create(from.name(), under);
    made[&from] = &to;
    to.localPosition = from.localPosition;
    to.localScale = from.localScale;
    to.localRotation = from.localRotation;
    to.setActive(from.activeSelf());
    for (const auto& c : from.components())
      if (!c->destroyed()) to.attach(c->clone());
    for (const GameObject* ch : from.children()) copyTree(*ch, &to);
    return to;
  };
  GameObject& root = copyTree(original, parent);
  auto remap = [&](const ObjRef& r) {
    auto it = made.find(r.get());
    if (it == made.end()) return r;
    ObjRef n(it->second);
    n.setLabel(r.label());
    return n;
  };
  for (auto& [from, to] : made)
    for (const auto& c : to->components()) c->remapLinks(remap);
  --building_;
  wake(root);
  return root;
}

void Engine::wake(GameObject& root) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components()) {
      if (!c->isBehaviour()) continue;
      auto* b = static_cast<Behaviour*>(c.get());
      if (c->isController()) controllers_.push_back(static_cast<Controller*>(b));
      if (b->live()) behaviourLiveChanged(*b, true);
    }
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
}

GameObject* Engine::findActive(std::string_view name) const {
  for (GameObject* r : pool_.roots())
    if (GameObject* f = r->findInSubtree(name, true)) return f;
  return nullptr;
}

GameObject* Engine::findAny(std::string_view name) const {
  for (GameObject* r : pool_.roots())
    if (GameObject* f = r->findInSubtree(name, false)) return f;
  return nullptr;
}

Controller* Engine::findController(std::string_view type) const {
  for (Controller* c : controllers_)
    if (!c->destroyed() && c->object().activeInHierarchy() && c->typeName() == type) return c;
  return nullptr;
}

int Engine::playAnimation(std::string_view id) {
  int n = 0;
  std::vector<GameObject*> stack(pool_.roots().rbegin(), pool_.roots().rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components())
      if (auto* t = dynamic_cast<TweenAnimation*>(c.get()); t && !t->destroyed() && t->id == id) {
        t->play();
        ++n;
      }
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
  return n;
}

bool Engine::back() {
  auto list = controllers_;
  for (Controller* c : list) {
    if (c->destroyed() || !c->live()) continue;
    try {
      if (c->onBack()) return true;
    } catch (const std::exception& e) {
      reportError(c->describe(), "back", e.what());
      return true;
    }
  }
  return false;
}

std::optional<std::string> Engine::press(GameObject& obj) {
  if (obj.destroyed() || !obj.activeInHierarchy()) return "not shown";
  if (GameObject* popup = openModal(); popup && !obj.isWithin(*popup)) return "behind a popup";
  auto* b = obj.get<Button>();
  if (!b) return "no button";
  if (!b->enabled()) return "button disabled";
  if (!b->interactable) return "not interactable";
  clicked_ = ObjRef(&obj);
  // Copies: a handler may change the button's bindings or destroy it.
  auto bindings = b->onClick;
  auto listeners = b->listeners;
  for (const Binding& bind : bindings) runBinding(bind, &obj);
  for (auto& l : listeners) {
    try {
      l();
    } catch (const std::exception& e) {
      reportError("button " + obj.name(), "listener", e.what());
    }
  }
  return std::nullopt;
}

namespace {

struct Hit {
  int order;
  std::size_t seq;
};

// Half extents of what can be touched on an object: its rect, else its collider.
bool touchBox(const GameObject& o, Vec3& size) {
  if (auto* r = o.get<Rect>(); r && o.get<Button>()) {
    size = r->size;
    return true;
  }
  if (auto* c = o.get<BoxCollider>(); c && c->enabled()) {
    size = c->size;
    return true;
  }
  if (o.get<Button>()) {
    size = {1, 1, 0};
    return true;
  }
  return false;
}

// The depth at which an object is touched: its own drawing's order; one that
// draws nothing (a bare hit area laid over a tile) lies at the depth of the
// nearest ancestor that draws, and wins over it as the later in tree order.
int drawOrder(const GameObject& o) {
  for (const GameObject* at = &o; at; at = at->parent()) {
    if (auto* i = at->get<Image>()) return i->order;
    if (auto* s = at->get<SpriteRenderer>()) return s->order;
    if (auto* t = at->get<Text>()) return t->order;
  }
  return 0;
}

}  // namespace

GameObject* Engine::openModal() const {
  GameObject* top = nullptr;
  int topOrder = 0;
  const Edges screen = layout_.screenWorld();
  std::vector<GameObject*> stack(pool_.roots().rbegin(), pool_.roots().rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy()) continue;
    if (o->get<Modal>()) {
      // Closed popups stay in the scene shrunk to nothing or moved off the
      // screen; those take nothing from the rest of it.
      const Affine2 m = o->worldMatrix();
      const bool shown = std::abs(m.a * m.d - m.b * m.c) > 1e-6f && m.tx >= screen.left &&
                         m.tx <= screen.right && m.ty >= screen.bottom && m.ty <= screen.top;
      // The later in tree order wins a tie, as it is drawn on top.
      if (shown && (!top || drawOrder(*o) >= topOrder)) {
        top = o;
        topOrder = drawOrder(*o);
      }
    }
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
  return top;
}

GameObject* Engine::hitTest(Vec3 world) const {
  GameObject* best = nullptr;
  Hit bestHit{0, 0};
  std::size_t seq = 0;
  std::vector<GameObject*> stack(pool_.roots().rbegin(), pool_.roots().rend());
  if (GameObject* popup = openModal()) stack.assign(1, popup);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy()) continue;
    ++seq;
    Vec3 size;
    if (touchBox(*o, size)) {
      const Affine2 m = o->worldMatrix();
      // Shrunk to nothing (a closed popup at scale 0) it covers no point; its
      // inverse would otherwise stand in as the identity and take taps.
      const bool flat = m.a * m.d - m.b * m.c == 0;
      Vec3 local = m.inverse().apply(world);
      if (!flat && std::abs(local.x) <= size.x / 2 && std::abs(local.y) <= size.y / 2) {
        Hit h{drawOrder(*o), seq};
        // Higher order wins; on a tie the later object in tree order (drawn on top).
        if (!best || h.order > bestHit.order || (h.order == bestHit.order && h.seq > bestHit.seq)) {
          best = o;
          bestHit = h;
        }
      }
    }
    if (!viewportHolds(*o, world)) continue;
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
  return best;
}

void Engine::dispatchInput() {
  const auto& events = input_.beginFrame();
  if (advertHold_) {
    // The advert takes every touch; the game sees none of them.
    ads_.update();
    return;
  }
  auto forBehaviours = [this](GameObject* o, void (Behaviour::*hook)()) {
    if (!o) return;
    std::vector<Behaviour*> list;
    for (const auto& c : o->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->live()) list.push_back(b);
    for (Behaviour* b : list) {
      if (b->destroyed()) continue;
      try {
        (b->*hook)();
      } catch (const std::exception& e) {
        reportError(b->describe(), "pointer", e.what());
      }
    }
  };
  for (const Input::Event& e : events) {
    Vec3 world = layout_.camera().screenToWorld(e.px);
    pointerWorld_ = world;
    switch (e.kind) {
      case Input::Kind::Down: {
        GameObject* hit = hitTest(world);
        pressedOn_ = ObjRef(hit);
        scrolling_.pointerDown(hit, world);
        forBehaviours(hit, &Behaviour::onPointerDown);
        break;
      }
      case Input::Kind::Move:
        scrolling_.pointerMove(world);
        if (input_.held()) forBehaviours(pressedOn_.get(), &Behaviour::onPointerDrag);
        break;
      case Input::Kind::Up: {
        GameObject* down = pressedOn_.get();
        const bool dragged = scrolling_.pointerUp(world);
        forBehaviours(down, &Behaviour::onPointerUp);
        // A click is a press and release on the same button, without a
        // scroll view's drag in between.
        if (!dragged && down && hitTest(world) == down && down->get<Button>()) press(*down);
        pressedOn_ = {};
        break;
      }
    }
  }
  ads_.update();
}

void Engine::runStarts() {
  if (starts_.empty()) return;
  // Started in queue order; those queued while starting wait for the next frame.
  std::vector<Behaviour*> batch;
  batch.swap(starts_);
  for (Behaviour* b : batch) {
    b->queued_ = false;
    if (b->destroyed() || b->started_) continue;
    if (!b->live()) continue;  // queued again when it is switched back on
    b->started_ = true;
    try {
      b->start();
    } catch (const std::exception& e) {
      reportError(b->describe(), "start", e.what());
    }
  }
}

void Engine::runUpdates() {
  const std::size_t n = updaters_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = updaters_[i];
    if (b->faulted_ || !b->started_ || b->destroyed() || !b->live()) continue;
    try {
      b->update();
    } catch (const std::exception& e) {
      // Once, not every frame: a broken step is switched off.
      b->faulted_ = true;
      reportError(b->describe(), "update", e.what());
    }
  }
}

void Engine::advanceAnimations(float dt, double interfaceDt) {
  if (!held()) {  // held, animators and particles stand still where they are
    for (std::size_t i = 0; i < animators_.size(); ++i) {
      Animator* a = animators_[i];
      if (!a->destroyed() && a->live()) a->advance(dt);
    }
    for (std::size_t i = 0; i < particles_.size();) {
      ParticleEffect* p = particles_[i];
      if (p->destroyed() || !p->playing_) {
        particles_.erase(particles_.begin() + static_cast<long>(i));
        continue;
      }
      p->elapsed_ += dt;
      if (!p->loop && p->elapsed_ >= p->duration) p->playing_ = false;
      ++i;
    }
  }
  // Held sounds keep their place; what plays during a dialog's hold is the dialog's.
  audio_.advance(interfaceDt);
}

AudioHold Engine::audioHold() const {
  if (advertHold_) return AudioHold::All;
  return dialogHold_ ? AudioHold::Effects : AudioHold::None;
}

void Engine::holdForDialog(bool on) {
  dialogHold_ = on;
  audio_.setHold(audioHold());
}

void Engine::changeScene() {
  if (!pending_) return;
  std::string next = std::move(*pending_);
  pending_.reset();
  build(next);
}

void Engine::frame(double dt) {
  ++frames_;
  ads_.beginFrame();
  advertHold_ = ads_.coversScreen();
  audio_.setHold(audioHold());
  // Game time is kept in double so long sessions do not drift; tweens step in float.
  const double scaled = dt * timeScale;
  const double game = held() ? 0 : scaled;
  const double interface = advertHold_ ? 0 : scaled;
  deltaTime_ = static_cast<float>(game);
  time_ += game;
  routines_.beginFrame();
  routines_.advance(game, interface);
  device_.advance(scaled);  // the device's own clock never stops

  dispatchInput();
  runStarts();
  runUpdates();
  routines_.step(held());
  tweens_.step(deltaTime_, static_cast<float>(interface));
  advanceAnimations(deltaTime_, interface);
  changeScene();
  settleLayout();
  pool_.collect();
}

void Engine::settleLayout() {
  layout_.update();
  for (GridLayout* g : grids_)
    if (!g->destroyed() && g->live()) arrangeGrid(*g);
  scrolling_.layout(deltaTime_);
}

void ParticleEffect::play() {
  if (!live()) return;
  playing_ = true;
  elapsed_ = 0;
  engine().particleStarted(*this);
}

void ParticleEffect::stop() {
  playing_ = false;
}

}  // namespace bride
