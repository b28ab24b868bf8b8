// Keyframed clips and their events.
#include <algorithm>

#include "platform/animation.h"
#include "platform/engine.h"

namespace bride {

TweenId TweenAnimation::play() {
  // Works on a copy, so the stored description keeps its own target and each play aims at the
  // object that holds this component.
  TweenDesc s = tween;
  s.target = object().id();
  return engine().tweens().start(s);
}

void Animator::setInteger(std::string_view name, int value) {
  auto it = params.find(name);
  if (it == params.end())
    params.emplace(std::string(name), value);
  else
    it->second = value;
  // Runs after the value is stored, and even when it is unchanged, so the state may already have
  // switched when the call returns.
  checkTransitions();
}

int Animator::getInteger(std::string_view name) const {
  auto it = params.find(name);
  // An unset parameter reads as 0, so a transition that waits for 0 matches before anything sets
  // it.
  return it == params.end() ? 0 : it->second;
}

void Animator::onEnable() {
  // Switching an animator on plays its first state from the start.
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == initial) {
      enter(i);
      break;
    }
  // Parameters outlive a disable, so one set earlier can move the animator straight on from its
  // first state.
  checkTransitions();
}

void Animator::play(std::string_view stateName) {
  // The first state of that name wins; an unknown name leaves the current clip running.
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return enter(i);
}

void Animator::enter(std::size_t index) {
  current_ = index;
  time_ = 0;
  // Events at time 0 are not fired here but by the next advance.
  nextEvent_ = 0;
  if (!states.empty()) sample(states[current_], 0);
}

void Animator::checkTransitions() {
  for (const AnimTransition& t : transitions) {
    if (!t.from.empty() && t.from != state()) continue;
    // Without this, a transition whose condition still holds would restart its own state on each
    // check.
    if (t.to == state()) continue;
    if (getInteger(t.param) != t.equals) continue;
    play(t.to);
    // One switch per check: list order decides between matches, and the new state's transitions
    // wait for the next check.
    return;
  }
}

void Animator::sample(const AnimState& s, float t) {
  for (const AnimTrack& tr : s.tracks) {
    GameObject* at = tr.target.get();
    if (!at) {
      at = &object();
      for (const auto& p : tr.path) {
        at = p == ".." ? at->parent() : at->findChild(p);
        if (!at) break;
      }
      // A path that leads nowhere skips the track for now and is looked up again at the next
      // sample.
      if (!at) continue;
      tr.target = ObjRef(at);
    }
    // The last key at or before t, blended linearly towards the next.
    auto it = std::upper_bound(tr.times.begin(), tr.times.end(), t);
    // With keys at 0, 1 and 2, t = 1.5 gives hi 2, lo 1 and f 0.5. At t = 2 or later hi is pulled
    // back to lo, so the span is 0 and the last key holds.
    std::size_t hi = static_cast<std::size_t>(it - tr.times.begin());
    std::size_t lo = hi == 0 ? 0 : hi - 1;
    if (hi >= tr.times.size()) hi = tr.times.size() - 1;
    float span = tr.times[hi] - tr.times[lo];
    float f = span > 0 ? std::clamp((t - tr.times[lo]) / span, 0.f, 1.f) : 0.f;
    Vec3 v = lerp(tr.values[lo], tr.values[hi], f);
    switch (tr.prop) {
      case AnimTrack::Prop::LocalPosition:
        at->localPosition = v;
        break;
      case AnimTrack::Prop::Scale:
        at->localScale = v;
        break;
      case AnimTrack::Prop::Rotation:
        at->localRotation = v;
        break;
      case AnimTrack::Prop::Alpha:
        if (auto* sr = at->get<SpriteRenderer>())
          sr->color.a = v.x;
        else if (auto* im = at->get<Image>())
          im->color.a = v.x;
        else if (auto* tx = at->get<Text>())
          tx->color.a = v.x;
        break;
      case AnimTrack::Prop::Active:
        // Switches and sprites can't blend, so they take the earlier key until the next is
        // reached.
        at->setActive(tr.values[lo].x != 0);
        break;
      case AnimTrack::Prop::Sprite:
        if (auto* sr = at->get<SpriteRenderer>())
          sr->sprite = tr.sprites[lo];
        else if (auto* im = at->get<Image>())
          im->sprite = tr.sprites[lo];
        break;
    }
  }
}

void Animator::advance(float dt) {
  if (states.empty()) return;
  const AnimState* s = &states[current_];
  float t = time_ + dt;
  // Fire every event the clip passes, including those at its very end.
  for (;;) {
    // The small tolerance keeps rounding from delaying an event that falls exactly on t.
    while (nextEvent_ < s->events.size() && s->events[nextEvent_].time <= t + 1e-6f) {
      const AnimEvent& e = s->events[nextEvent_++];
      std::size_t before = current_;
      engine().runBinding(e.call, &object());
      if (destroyed() || !live()) return;
      // The handler's switch has already set time_ and nextEvent_ for the new state, so going on
      // would overwrite them with the old clip's time.
      if (current_ != before || s != &states[current_]) return;  // the event switched state
    }
    // A looping clip of length 1 at 0.9 with dt 0.25 reaches 1.15, wraps to 0.15 and fires the
    // events up to there. A length of 0 must leave here, or the loop would never end.
    if (t < s->length || !s->loop || s->length <= 0) break;
    t -= s->length;
    nextEvent_ = 0;
  }
  // A clip that doesn't loop stays at its end pose, with its fired events behind nextEvent_.
  time_ = s->loop ? t : std::min(t, s->length);
  sample(*s, time_);
}

}  // namespace bride
