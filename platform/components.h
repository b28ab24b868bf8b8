// The built-in components that scene content places on objects: what gets
// drawn (sprites, interface images, labels, particles), what gets touched
// (buttons, colliders, scroll views) and what plays (audio sources). They hold
// state; the engine's systems and the game logic act on them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/value.h"

namespace bride {

#define BRIDE_COMPONENT(Name)                         \
  static constexpr std::string_view kType = #Name;    \
  std::string_view typeName() const override {        \
    return kType;                                     \
  }                                                   \
  std::unique_ptr<Component> clone() const override { \
    auto c = std::make_unique<Name>(*this);           \
    c->forgetPlayback();                              \
    return c;                                         \
  }

class SpriteRenderer final : public Component {
 public:
  BRIDE_COMPONENT(SpriteRenderer)
  std::string sprite;  // resource path; empty draws nothing
  int order = 0;       // sorting order: higher draws on top
  Color color;
  bool flipX = false;
};

// The drawing flag of a mesh (text meshes and effects placed in the world).
class MeshRenderer final : public Component {
 public:
  BRIDE_COMPONENT(MeshRenderer)
  int order = 0;
};

class Image final : public Component {
 public:
  BRIDE_COMPONENT(Image)
  std::string sprite;
  float fill = 1;  // 0..1, filled from the left
  Color color;
  int order = 0;
};

// What a button press or an animation event calls: a handler of a controller,
// either on a given object or the scene's single controller of that type.
struct Binding {
  ObjRef target;        // empty: the scene's controller of `type`
  std::string type;     // controller type name
  std::string handler;  // handler name in that type's table
  std::vector<Value> args;
  std::string where;  // content location, for error lines
};

class Button final : public Component {
 public:
  BRIDE_COMPONENT(Button)
  bool interactable = true;
  std::vector<Binding> onClick;
  // Handlers added by code rather than content.
  std::vector<std::function<void()>> listeners;

  void remapLinks(const std::function<ObjRef(const ObjRef&)>& remap) override {
    for (Binding& b : onClick) {
      b.target = remap(b.target);
      for (Value& a : b.args)
        if (auto* r = std::get_if<ObjRef>(&a)) *r = remap(*r);
    }
  }
};

class Text final : public Component {
 public:
  BRIDE_COMPONENT(Text)
  std::string text;
  float size = 0.4f;  // glyph height in world units
  Color color{0.2f, 0.15f, 0.2f, 1};
  int order = 0;
};

// A viewport (the Rect on its object) onto one content object that the
// player drags along the enabled axes; everything under the content is clipped
// to the viewport. The engine's layout step places the content for
// `normalized` and glides it at `velocity` after a fling (platform/scroll_view.h).
class ScrollView final : public Behaviour {
 public:
  BRIDE_COMPONENT(ScrollView)
  Vec3 normalized;  // x, y in 0..1: 0 shows the left (bottom) end, 1 the right (top) end
  Vec3 velocity;    // world units a second the content glides at, in the view's space
  bool horizontal = true;
  bool vertical = false;
  ObjRef content;  // the child that scrolls; unset: child 0
  Vec3 padding;    // margin between the viewport's edges and the content's ends, x and y
  // An object whose Scrollbar value is the position along the view's axis
  // (horizontal if that is on, else vertical): a value written by code moves
  // the view, and the bar follows the view.
  ObjRef scrollbar;

  void remapLinks(const std::function<ObjRef(const ObjRef&)>& remap) override {
    content = remap(content);
    scrollbar = remap(scrollbar);
  }
  // A copy starts still and is placed afresh.
  void forgetPlayback() override {
    velocity = {};
    placed_ = false;
    faultShown_ = false;
    placedBar_ = -1;
  }

 private:
  friend class Scrolling;
  bool placed_ = false;      // laid out at least once
  Vec3 placedNormalized_;    // `normalized` as the last layout left it
  Vec3 placedContent_;       // the content's local position as the last layout left it
  bool faultShown_ = false;  // a broken content link is reported once
  float placedBar_ = -1;     // the linked bar's value as the last layout left it
};

class Scrollbar final : public Component {
 public:
  BRIDE_COMPONENT(Scrollbar)
  float value = 0;
};

// Places its object's shown children in cells, in child order, every layout
// step (platform/grid_layout.h): startAxis 0 fills rows of `fixedCount`
// columns (0: one row), startAxis 1 fills columns of `fixedCount` rows (0: one
// column); the block of cells is centred on the object.
class GridLayout final : public Behaviour {
 public:
  BRIDE_COMPONENT(GridLayout)
  Vec3 cellSize{1, 1, 0};
  Vec3 spacing;
  int startAxis = 0;  // 0 horizontal, 1 vertical
  int fixedCount = 0;
};

// Size of an interface element in world units, centred on its position; the
// anchored position is its local position.
class Rect final : public Component {
 public:
  BRIDE_COMPONENT(Rect)
  Vec3 size{1, 1, 0};
};

// Marks a popup as modal: while it is open (shown, not shrunk to nothing, its
// centre on the screen) nothing outside it takes a tap.
class Modal final : public Component {
 public:
  BRIDE_COMPONENT(Modal)
};

class BoxCollider final : public Component {
 public:
  BRIDE_COMPONENT(BoxCollider)
  Vec3 size{1, 1, 0};
};

class AudioSource final : public Behaviour {
 public:
  BRIDE_COMPONENT(AudioSource)
  std::string clip;
  bool loop = false;
  bool ignorePause = false;  // plays on while effects are globally paused
  float volume = 1;
  bool playOnStart = false;

  void play();
  void stop();
  bool playing() const { return playing_; }
  // Exempts the source from the global pause (or subjects it again) at once:
  // a source the pause is holding plays on as soon as it is exempted.
  void setIgnorePause(bool on);
  void start() override {
    if (playOnStart) play();
  }
  // Switched off it stops; taken down with its object it lets a one-shot
  // play out, so a button that changes the screen is still heard.
  void onDisable() override;
  // A copy starts silent.
  void forgetPlayback() override {
    playing_ = pausedByGlobal_ = heldByGame_ = false;
    elapsed_ = 0;
  }

 private:
  friend class Audio;
  bool playing_ = false;
  bool pausedByGlobal_ = false;
  bool heldByGame_ = false;  // silenced, in place, while the game is held
  double elapsed_ = 0;
};

class ParticleEffect final : public Behaviour {
 public:
  BRIDE_COMPONENT(ParticleEffect)
  int order = 0;
  float duration = 1;  // seconds a burst lasts unless looping
  bool loop = false;
  bool playOnStart = false;
  ObjRef shapeFrom;  // emits over this object's sprite
  std::string palette;

  void play();
  void stop();
  bool playing() const { return playing_; }
  void start() override {
    if (playOnStart) play();
  }
  void onDisable() override { stop(); }
  void forgetPlayback() override {
    playing_ = false;
    elapsed_ = 0;
  }
  void remapLinks(const std::function<ObjRef(const ObjRef&)>& remap) override {
    shapeFrom = remap(shapeFrom);
  }

 private:
  friend class Engine;
  bool playing_ = false;
  double elapsed_ = 0;
};

// A one-line text entry the player types into (a display name). Its text is
// plain: nothing in it is ever read as markup. Typing keeps to valid UTF-8,
// drops control characters and stops at `characterLimit` characters (code
// points, not bytes; 0 means no limit). The object needs a collider or a rect
// and button to be tapped; the window then sends it the keyboard's text.
class InputField final : public Behaviour {
 public:
  BRIDE_COMPONENT(InputField)
  std::string text;
  std::string placeholder;  // shown faded while the text is empty
  int characterLimit = 0;
  float size = 0.4f;  // glyph height in world units
  Color color{0.2f, 0.15f, 0.2f, 1};
  int order = 0;
  std::vector<Binding> onChange;  // called after every edit that changed the text

  // Appends typed text as far as the limit allows; false when nothing changed.
  bool type(std::string_view typed);
  // Removes the last character; false when there was none.
  bool erase();
  bool focused() const { return focused_; }
  void setFocused(bool on) { focused_ = on; }

  void onDisable() override { focused_ = false; }
  void forgetPlayback() override { focused_ = false; }
  void remapLinks(const std::function<ObjRef(const ObjRef&)>& remap) override {
    for (Binding& b : onChange) {
      b.target = remap(b.target);
      for (Value& a : b.args)
        if (auto* r = std::get_if<ObjRef>(&a)) *r = remap(*r);
    }
  }

 private:
  void changed();
  bool focused_ = false;
};

// `text` as an input field keeps it: valid UTF-8 only, no control characters,
// at most `limit` characters (0: any number).
std::string plainText(std::string_view text, int limit);
// Characters (code points) in valid UTF-8 text.
std::size_t characterCount(std::string_view utf8);
// The scene's focused input field, if any; focusing one unfocuses the others
// (null unfocuses all).
InputField* focusedInputField(Engine& engine);
void focusInputField(Engine& engine, InputField* field);
// A pointer going down at screen pixel `px`: a shown input field under it gets
// the keyboard, anywhere else takes the keyboard away. Returns the field that
// has it now, or null. The window and the runner's pointer both do this.
InputField* focusInputFieldAt(Engine& engine, Vec3 px);

}  // namespace bride
