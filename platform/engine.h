// The engine: owns the scene tree and every platform service, and runs frames
// in one fixed order:
//
//   1. clock: game time advances by dt times the time scale, unless the game
//      is held (a full-screen advert in front of it, or a dialog over it);
//      interface time advances too unless an advert covers the screen
//   2. input and service callbacks: pointer events (presses, drags, button
//      clicks), then ad completions
//   3. per-frame steps: first starts of newly active behaviours, then updates
//   4. timed routines whose waits have ended
//   5. tweens, then animators, particles and audio
//   6. scene change: a load requested during the frame takes effect here
//   7. layout: the safe area is taken afresh (the banner, the screen's
//      cutouts) and, when it changed, the camera is fitted to it again and
//      anchored objects move with its edges (platform/screen_layout.h); grid
//      layouts place their children; then scroll views place their content
//      (positions set by code this frame, the player's drags, flings gliding
//      to a stop), so a new scene is laid out before it is first drawn
//   8. render (the window only)
//
// Game logic reaches everything through its controllers' engine().
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/content.h"
#include "platform/controller.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/lookbook_store.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/screen_layout.h"
#include "platform/scroll_view.h"
#include "platform/tween.h"

namespace bride {

class Animator;
class GridLayout;
class ParticleEffect;

struct EngineConfig {
  std::string contentDir;
  std::uint64_t seed = 0;
  int screenWidth = 1080;
  int screenHeight = 1920;
  // The design frame the content is laid out in, world units.
  float frameWidth = kFrameWidth;
  float frameHeight = kFrameHeight;
};

class Engine {
 public:
  Engine(EngineConfig config, std::unique_ptr<PrefStore> prefs);
  ~Engine();
  Engine(const Engine&) = delete;

  // Services.
  ObjectPool& objects() { return pool_; }
  TweenSystem& tweens() { return tweens_; }
  RoutineScheduler& routines() { return routines_; }
  PrefStore& prefs() { return *prefs_; }
  // The saved looks; in memory unless the game gives the engine its file.
  LookStore& looks() { return *looks_; }
  void setLooks(std::unique_ptr<LookStore> looks) { looks_ = std::move(looks); }
  SimulatedAds& ads() { return ads_; }
  Audio& audio() { return audio_; }
  Input& input() { return input_; }
  Device& device() { return device_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Content& content() { return content_; }
  ControllerRegistry& controllers() { return registry_; }
  const Camera& camera() const { return layout_.camera(); }
  ScreenLayout& layout() { return layout_; }
  const ScreenLayout& layout() const { return layout_; }

  // Time.
  double time() const { return time_; }           // game seconds since the first scene opened
  float deltaTime() const { return deltaTime_; }  // scaled seconds of this frame
  float timeScale = 1;
  std::uint64_t frameCount() const { return frames_; }

  // Holding the game. While a full-screen advert covers the screen, game and
  // interface time stand still (routines, tweens, animators, particles), every
  // sound falls silent in place and the game takes no touch; it all goes on
  // when the advert closes. A dialog over the game holds it the same way
  // except that interface time runs, for the dialog's own tweens and routines
  // (TimeBase::Interface), and the music plays on. A scene change ends a
  // dialog's hold.
  void holdForDialog(bool on);
  bool heldForDialog() const { return dialogHold_; }
  bool held() const { return dialogHold_ || advertHold_; }

  // Scenes. openFirst builds a scene at once (the first scene, or a test's);
  // loadScene asks for a load at the end of the current frame.
  bool openFirst(std::string_view scene);
  // Opens a scene as a load in the middle of play leaves it: built and laid out
  // as the end of a frame lays it out, its opening steps left to the next frame
  // (a recording that starts at a scene change plays on from here). `previous`
  // stands for the scene play came from.
  bool openLoaded(std::string_view scene, std::string_view previous = {});
  void loadScene(std::string_view scene);
  const std::string& sceneName() const { return scene_; }
  // The scene open before the current one (empty for the first): where a side
  // screen such as the lookbook goes back to.
  const std::string& previousScene() const { return previous_; }
  bool sceneChangePending() const { return pending_.has_value(); }

  // One frame of dt real seconds, in the order written at the top.
  void frame(double dt);

  // Lookups in the current scene (kept objects included).
  GameObject* findActive(std::string_view name) const;
  GameObject* findAny(std::string_view name) const;
  Controller* findController(std::string_view type) const;
  template <class C>
  C* findController() const {
    for (Controller* c : controllers_)
      if (!c->destroyed() && c->object().activeInHierarchy())
        if (auto* t = dynamic_cast<C*>(c)) return t;
    return nullptr;
  }
  // Starts every named animation with this id in the scene; returns how many.
  int playAnimation(std::string_view id);

  // Objects made by code (copies, effects).
  GameObject& create(std::string name, GameObject* parent = nullptr);
  GameObject& copy(const GameObject& original, GameObject* parent);
  void destroy(GameObject& obj) { pool_.destroy(obj); }
  void destroy(Component& c) { pool_.destroyComponent(c); }

  // The back key: offered to the scene's active controllers in turn; false when
  // none took it (the window then quits).
  bool back();
  // The game asks to end (the player confirmed quitting on the main menu); the
  // window closes after the frame, the runner reports it as `quit`.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Interface presses. A press on a shown, enabled, interactable button makes
  // its object the clicked control and runs its bindings. Returns why nothing
  // ran, or nullopt when it ran.
  std::optional<std::string> press(GameObject& obj);
  GameObject* clickedControl() const { return clicked_.get(); }
  // The world point of the pointer event being handled (pointer hooks read
  // it), else of the last one.
  Vec3 pointerWorld() const { return pointerWorld_; }
  void runBinding(const Binding& b, GameObject* context);
  // Runs a handler, logging what goes wrong instead of throwing.
  bool runHandler(Controller& c, const HandlerDesc& h, std::span<const Value> args);
  void reportError(std::string_view who, std::string_view step, std::string_view what);

  // Hit test: the topmost shown object with a button or collider under a world
  // point. What a scroll view's viewport clips away cannot be touched, nor
  // anything outside an open modal popup.
  GameObject* hitTest(Vec3 world) const;
  // The topmost open modal popup (see Modal), or null.
  GameObject* openModal() const;

  // Lifecycle hooks from components.
  void behaviourLiveChanged(Behaviour& b, bool live);
  void componentDestroyed(Component& c);
  void forgetDead();
  void particleStarted(ParticleEffect& p);

  // Counts for the statistics overlay.
  std::size_t liveObjects() const { return pool_.liveCount(); }

 private:
  void dispatchInput();
  void runStarts();
  void runUpdates();
  void advanceAnimations(float dt, double interfaceDt);
  AudioHold audioHold() const;
  void changeScene();
  // The end of a frame: layout, grids and scroll views (steps 7).
  void settleLayout();
  bool build(std::string_view scene);
  // Registers a newly built or copied tree: its controllers, and the first
  // switching-on of its live behaviours.
  void wake(GameObject& root);

  EngineConfig config_;
  Log log_;
  Random random_;
  Device device_;
  Input input_;
  Audio audio_;
  SimulatedAds ads_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<LookStore> looks_;
  ControllerRegistry registry_;
  Content content_;
  ScreenLayout layout_;
  RoutineScheduler routines_;
  ObjectPool pool_;
  TweenSystem tweens_;
  Scrolling scrolling_;

  std::string scene_;
  std::string previous_;
  std::optional<std::string> pending_;
  double time_ = 0;
  float deltaTime_ = 0;
  std::uint64_t frames_ = 0;
  int building_ = 0;

  std::vector<Behaviour*> starts_;
  std::vector<Behaviour*> updaters_;
  std::vector<Controller*> controllers_;
  std::vector<Animator*> animators_;
  std::vector<GridLayout*> grids_;
  std::vector<ParticleEffect*> particles_;
  ObjRef clicked_;
  ObjRef pressedOn_;  // object under the pointer when it went down
  Vec3 pointerWorld_;
  bool deadPending_ = false;
  bool quitRequested_ = false;
  bool dialogHold_ = false;
  bool advertHold_ = false;  // read from the ad service at the start of each frame
};

}  // namespace bride
