// The table of built-in components, in the order docs/content.md lists them,
// and the readers of the few fields that are more than a plain value (a
// tween's property, an animator's states).
#include "platform/component_types.h"

#include <algorithm>

#include "platform/animation.h"
#include "platform/components.h"
#include "platform/easing.h"
#include "platform/scene_value.h"
#include "platform/screen_layout.h"

namespace bride {

namespace {

// A scroll view's content: the name of one of its object's children, found
// once the children are built.
void readContentChild(const SceneValue& v, ObjRef& ref, FieldContext& cx) {
  ref.setLabel("content");
  std::string_view name = v.text();
  // Only a bare child name gets past this check: "List" is accepted, while "List/Row", ".." and an
  // empty string fail at the value itself.
  if (name.empty() || name == ".." || name.find('/') != std::string_view::npos)
    v.fail("names one child of the scroll view's object");
  // The field is read before the object's children exist, so this records the link with the object
  // as its scope, and the content location goes along with it.
  cx.links.link(ref, LinkScope{&cx.object, nullptr}, name, v.location());
}

// One content word sets two fields of the description: "moveX" gives Position with the x axis
// alone, "move" gives Position with all three. The rest of the description is left untouched,
// because the entry's other keys write into the same TweenDesc.
void readTweenProp(const SceneValue& v, TweenDesc& t, FieldContext&) {
  struct P {
    std::string_view name;
    TweenProp prop;
    std::uint8_t axes;
  };
  static constexpr P kProps[] = {
      {"move", TweenProp::Position, kXYZ},
      {"moveX", TweenProp::Position, kX},
      {"moveY", TweenProp::Position, kY},
      {"localMove", TweenProp::LocalPosition, kXYZ},
      {"localMoveX", TweenProp::LocalPosition, kX},
      {"localMoveY", TweenProp::LocalPosition, kY},
      {"scale", TweenProp::Scale, kXYZ},
      {"scaleX", TweenProp::Scale, kX},
      {"rotate", TweenProp::Rotation, kXYZ},
      {"fade", TweenProp::Alpha, kX},
      {"fill", TweenProp::Fill, kX},
  };
  std::string_view p = v.text();
  // Names match exactly, case included, so "movex" falls through to the error. A new property
  // needs a row in the table and its name in the message below.
  for (const P& x : kProps)
    if (x.name == p) {
      t.prop = x.prop;
      t.axes = x.axes;
      return;
    }
  v.fail("unknown tween property \"" + std::string(p) +
         "\" (move, moveX, moveY, localMove, localMoveX, localMoveY, scale, scaleX, rotate, "
         "fade, fill)");
}

// Fills one track from its object, member by member in the order written. `times` and `values`
// stay parallel, one element per key: an "lpos" track with keys [0, 1, 2] and [0.5, 3] ends with
// times 0 and 0.5 and values (1, 2, 0) and (3, 0, 0).
void readTrack(AnimTrack& t, const SceneValue& v, FieldContext& cx) {
  if (!v.isObject()) v.fail("a track is an object");
  bool hasProp = false;
  v.members([&](std::string_view key, const SceneValue& kv) {
    if (key == "path") {
      t.path = splitPath(kv.text());
    } else if (key == "prop") {
      static constexpr std::pair<std::string_view, AnimTrack::Prop> kProps[] = {
          {"lpos", AnimTrack::Prop::LocalPosition}, {"scale", AnimTrack::Prop::Scale},
          {"rot", AnimTrack::Prop::Rotation},       {"alpha", AnimTrack::Prop::Alpha},
          {"active", AnimTrack::Prop::Active},      {"sprite", AnimTrack::Prop::Sprite},
      };
      std::string_view p = kv.text();
      auto it = std::find_if(std::begin(kProps), std::end(kProps),
                             [&](const auto& e) { return e.first == p; });
      // failAt must not return here, since the line after it reads through the iterator.
      if (it == std::end(kProps))
        v.failAt(key, "a track's prop is lpos, scale, rot, alpha, active or sprite");
      t.prop = it->second;
      hasProp = true;
    } else if (key == "keys") {
      // The keys are decoded as they are met, and whether an element is a number or a sprite path
      // depends on the prop, so a prop written later would come too late.
      if (!hasProp) v.failAt(key, "write a track's \"prop\" before its \"keys\"");
      // [time, value...]: a vector for lpos/scale/rot, a number for alpha and
      // active (0/1), a sprite path for sprite.
      kv.each([&](const SceneValue& k, std::size_t) {
        if (k.type() != SceneValue::Type::Array || k.count() < 2)
          k.fail("a key is [time, value...]");
        // Components a key leaves out stay 0, so [0.5, 2] stores (2, 0, 0). Elements after the
        // third value are skipped without an error.
        float c[3] = {0, 0, 0};
        std::string sprite;
        k.each([&](const SceneValue& e, std::size_t i) {
          if (i == 0) {
            float time = static_cast<float>(e.number());
            // Two keys may share a time; only a step backwards fails. Times 0, 0.5, 0.5 pass,
            // while 0, 0.5, 0.4 do not.
            if (!t.times.empty() && time < t.times.back()) k.fail("keys must be in time order");
            t.times.push_back(time);
          } else if (t.prop == AnimTrack::Prop::Sprite) {
            if (i == 1) sprite = readSprite(e, cx);
          } else if (i <= 3) {
            c[i - 1] = static_cast<float>(e.number());
          }
        });
        // A sprite key also pushes an empty vector, so that one index serves `times`, `values` and
        // `sprites` alike. On a track of another kind `sprites` stays empty.
        if (t.prop == AnimTrack::Prop::Sprite) {
          t.sprites.push_back(std::move(sprite));
          t.values.push_back({});
        } else {
          t.values.push_back({c[0], c[1], c[2]});
        }
      });
    } else {
      v.failAt(key, "unknown key \"" + std::string(key) + "\" of a track (path, prop, keys)");
    }
  });
  // Catches both a track without "keys" and one whose list of keys is empty, so a track that gets
  // through has at least one time.
  if (t.times.empty()) v.fail("a track needs keys");
  // Done after the loop because "path" may stand anywhere among the members, even after "keys".
  cx.links.checkTrack(cx.object, t.path, v.location());
}

void readEvent(AnimEvent& e, const SceneValue& v, FieldContext& cx) {
  if (!v.isObject()) v.fail("an event is {\"time\": T, \"call\": ...}");
  if (!v.member("time", [&](const SceneValue& t) { e.time = static_cast<float>(t.number()); }))
    v.fail("an event needs a \"time\"");
  // The time and the call share one object, so the binding reader sees the "time" key as well and
  // has to be told to accept it.
  readBinding(e.call, v, cx, /*allowTime=*/true);
}

// Appends the states in the order content writes them. That order matters: finishAnimator takes
// the first one as the initial state when none is named.
void readStates(const SceneValue& v, std::vector<AnimState>& states, FieldContext& cx) {
  bool isObject = v.members([&](std::string_view name, const SceneValue& s) {
    AnimState st;
    st.name = std::string(name);
    if (!s.isObject()) s.fail("a state is an object");
    s.members([&](std::string_view key, const SceneValue& kv) {
      if (key == "length") {
        st.length = static_cast<float>(kv.number());
      } else if (key == "loop") {
        st.loop = kv.flag();
      } else if (key == "tracks") {
        // Sized before the loop so that each track is filled in place by its index and the vector
        // does not grow while a reference into it is in use. The events below are read the same
        // way.
        st.tracks.resize(kv.count());
        kv.each([&](const SceneValue& t, std::size_t i) { readTrack(st.tracks[i], t, cx); });
      } else if (key == "events") {
        st.events.resize(kv.count());
        kv.each([&](const SceneValue& e, std::size_t i) { readEvent(st.events[i], e, cx); });
      } else {
        s.failAt(key, "unknown key \"" + std::string(key) +
                          "\" of a state (length, loop, tracks, events)");
      }
    });
    // Content may list events in any order. The sort is stable, so events at the same time keep
    // their written order: A at 0.5, B at 0.2 and C at 0.5 become B, A, C.
    std::stable_sort(st.events.begin(), st.events.end(),
                     [](const AnimEvent& x, const AnimEvent& y) { return x.time < y.time; });
    states.push_back(std::move(st));
  });
  // `members` reports false for a value that is not an object, in which case the callback has
  // added no state.
  if (!isObject) v.fail("states is an object of named states");
}

void readTransition(AnimTransition& t, const SceneValue& v) {
  if (!v.isObject()) v.fail("a transition is an object");
  v.members([&](std::string_view key, const SceneValue& kv) {
    if (key == "from")
      t.from = kv.string();
    else if (key == "param")
      t.param = kv.string();
    else if (key == "equals")
      t.equals = kv.integer();
    else if (key == "to")
      t.to = kv.string();
    else
      v.failAt(key, "unknown key \"" + std::string(key) +
                        "\" of a transition (from, param, equals, to)");
  });
  // "from" and "equals" may be left out and keep their defaults. Whether the named states exist is
  // not checked here but in finishAnimator, because "states" may be read after "transitions".
  if (t.param.empty() || t.to.empty()) v.fail("a transition needs \"param\" and \"to\"");
}

// Runs once the whole entry is read, so it can compare the initial state and the transitions with
// the full list of states, whatever order the keys came in.
void finishAnimator(Animator& a, const SceneValue& entry, FieldContext&) {
  if (a.states.empty()) entry.fail("an Animator needs at least one state");
  // Must come before the check below: a defaulted name is sure to be found, so only a name written
  // in content can fail there.
  if (a.initial.empty()) a.initial = a.states.front().name;
  auto has = [&](const std::string& n) {
    return std::any_of(a.states.begin(), a.states.end(), [&](auto& s) { return s.name == n; });
  };
  if (!has(a.initial)) entry.failAt("initial", "no state \"" + a.initial + "\"");
  // An empty `from` is allowed and is not looked up; a `from` that is given must name a state, as
  // `to` must in every case.
  for (auto& t : a.transitions)
    if (!has(t.to) || (!t.from.empty() && !has(t.from)))
      entry.failAt("transitions", "a transition names a state that does not exist");
}

// Each `add` makes a type under its kType and returns a builder, and the chained calls describe
// that type's fields. The strings are the keys content uses and may differ from the member's name
// ("flip" sets flipX, "cell" sets cellSize), so a member can be renamed freely but a key cannot.
ComponentRegistry makeBuiltIns() {
  ComponentRegistry r;
  r.add<SpriteRenderer>()
      .sprites("sprite", &SpriteRenderer::sprite)
      .field("order", &SpriteRenderer::order)
      .field("color", &SpriteRenderer::color)
      .field("flip", &SpriteRenderer::flipX);
  r.add<Image>()
      .sprites("sprite", &Image::sprite)
      .field("fill", &Image::fill)
      .field("color", &Image::color)
      .field("order", &Image::order);
  r.add<Button>().field("interactable", &Button::interactable).field("onClick", &Button::onClick);
  r.add<Text>()
      .field("text", &Text::text)
      .field("size", &Text::size)
      .field("color", &Text::color)
      .field("order", &Text::order);
  r.add<Rect>().field("size", &Rect::size);
  r.add<BoxCollider>().field("size", &BoxCollider::size);
  // No fields to read, but the entry is still needed for content to be able to place the component
  // by name.
  r.add<Modal>();
  r.add<ScrollView>()
      .field("normalized", &ScrollView::normalized)
      .field("horizontal", &ScrollView::horizontal)
      .field("vertical", &ScrollView::vertical)
      .custom("content", &ScrollView::content, readContentChild)
      .field("padding", &ScrollView::padding)
      .field("scrollbar", &ScrollView::scrollbar);
  r.add<Scrollbar>().field("value", &Scrollbar::value);
  r.add<GridLayout>()
      .field("cell", &GridLayout::cellSize)
      .field("spacing", &GridLayout::spacing)
      .field("startAxis", &GridLayout::startAxis)
      .field("fixedCount", &GridLayout::fixedCount);
  r.add<MeshRenderer>().field("order", &MeshRenderer::order);
  r.add<AudioSource>()
      .clip("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("ignorePause", &AudioSource::ignorePause)
      .field("volume", &AudioSource::volume)
      .field("playOnStart", &AudioSource::playOnStart);
  r.add<ParticleEffect>()
      .field("order", &ParticleEffect::order)
      .field("duration", &ParticleEffect::duration)
      .field("loop", &ParticleEffect::loop)
      .field("playOnStart", &ParticleEffect::playOnStart)
      .field("shapeFrom", &ParticleEffect::shapeFrom)
      .field("palette", &ParticleEffect::palette);
  // Most of these keys write into the one `tween` member, each to its own part of it, so content
  // may give them in any order.
  r.add<TweenAnimation>()
      .field("id", &TweenAnimation::id)
      .custom("prop", &TweenAnimation::tween, readTweenProp)
      .custom("to", &TweenAnimation::tween,
              [](const SceneValue& v, TweenDesc& t, FieldContext&) {
                // A bare number goes into x whatever the property is: "to": 0.5 stores (0.5, 0,
                // 0).
                t.to = v.isNumber() ? Vec3{static_cast<float>(v.number()), 0, 0} : v.vector(0);
              })
      .field("duration", &TweenAnimation::tween, &TweenDesc::duration)
      .field("delay", &TweenAnimation::tween, &TweenDesc::delay)
      .custom("ease", &TweenAnimation::tween,
              [](const SceneValue& v, TweenDesc& t, FieldContext&) {
                auto e = easeFromName(v.text());
                // Relies on `fail` not returning, as the next line reads the optional.
                if (!e) v.fail("unknown easing \"" + v.string() + "\"");
                t.ease = *e;
              })
      .field("loops", &TweenAnimation::tween, &TweenDesc::loops)
      .custom("loopType", &TweenAnimation::tween,
              [](const SceneValue& v, TweenDesc& t, FieldContext&) {
                std::string_view lt = v.text();
                if (lt == "restart")
                  t.loopType = LoopType::Restart;
                else if (lt == "yoyo")
                  t.loopType = LoopType::Yoyo;
                else
                  v.fail("loopType is \"restart\" or \"yoyo\"");
              })
      .field("autoplay", &TweenAnimation::autoplay)
      .finish([](TweenAnimation&, const SceneValue& entry, FieldContext&) {
        // Looks for the key in the entry rather than at the component's id, so it is the writing
        // of "id" that counts.
        if (!entry.has("id")) entry.fail("a TweenAnimation needs an \"id\"");
      });
  r.add<Animator>()
      .field("initial", &Animator::initial)
      .custom(
          "params", &Animator::params,
          [](const SceneValue& v, std::map<std::string, int, std::less<>>& params, FieldContext&) {
            if (!v.members([&](std::string_view k, const SceneValue& pv) {
                  params[std::string(k)] = pv.integer();
                }))
              v.fail("params is an object of integers");
          })
      .custom("states", &Animator::states, readStates)
      .custom("transitions", &Animator::transitions,
              [](const SceneValue& v, std::vector<AnimTransition>& out, FieldContext&) {
                out.resize(v.count());
                v.each([&](const SceneValue& t, std::size_t i) { readTransition(out[i], t); });
              })
      .finish(finishAnimator);
  r.add<InputField>()
      .field("text", &InputField::text)
      .field("placeholder", &InputField::placeholder)
      .custom("limit", &InputField::characterLimit,
              [](const SceneValue& v, int& limit, FieldContext&) {
                limit = v.integer();
                if (limit < 0) v.fail("a limit is 0 (none) or more");
              })
      .field("size", &InputField::size)
      .field("color", &InputField::color)
      .field("order", &InputField::order)
      .field("onChange", &InputField::onChange)
      .finish([](InputField& f, const SceneValue&, FieldContext&) {
        // Cleaned here and not while "text" is read, because "limit" may follow it: eight letters
        // with a limit of 4 are cut to at most four. The text is assigned directly, so onChange is
        // not called.
        f.text = plainText(f.text, f.characterLimit);
      });
  r.add<Anchor>()
      .custom("x", &Anchor::horizontal,
              [](const SceneValue& v, Anchor::Horizontal& h, FieldContext&) {
                // "center" is stored as None, so writing it gives the horizontal setting the same
                // value as no side at all; "middle" does the same for the vertical one.
                std::string_view e = v.text();
                if (e == "left")
                  h = Anchor::Horizontal::Left;
                else if (e == "right")
                  h = Anchor::Horizontal::Right;
                else if (e == "center")
                  h = Anchor::Horizontal::None;
                else
                  v.fail("x is \"left\", \"center\" or \"right\"");
              })
      .custom("y", &Anchor::vertical,
              [](const SceneValue& v, Anchor::Vertical& a, FieldContext&) {
                std::string_view e = v.text();
                if (e == "top")
                  a = Anchor::Vertical::Top;
                else if (e == "bottom")
                  a = Anchor::Vertical::Bottom;
                else if (e == "middle")
                  a = Anchor::Vertical::None;
                else
                  v.fail("y is \"top\", \"middle\" or \"bottom\"");
              })
      .field("cover", &Anchor::cover);
  // The name index holds views and pointers into the types, which live on the heap behind
  // unique_ptr, so they stay valid when the registry is moved out.
  return r;
}

}  // namespace

// The table is built on the first call and then shared, so pointers to its types and fields stay
// good until the program exits.
const ComponentRegistry& builtInComponents() {
  static const ComponentRegistry r = makeBuiltIns();
  return r;
}

}  // namespace bride
