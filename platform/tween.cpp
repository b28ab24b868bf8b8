// Tween stepping. The live tweens sit in one contiguous array; dead ones are
// swapped out at the end of each step so the hot loop stays dense.
#include "platform/tween.h"

#include <algorithm>

#include "platform/components.h"

namespace bride {
namespace {

float readAlpha(GameObject& obj) {
  if (auto* s = obj.get<SpriteRenderer>()) return s->color.a;
  if (auto* i = obj.get<Image>()) return i->color.a;
  if (auto* t = obj.get<Text>()) return t->color.a;
  return 1;
}

void writeAlpha(GameObject& obj, float a) {
  if (auto* s = obj.get<SpriteRenderer>())
    s->color.a = a;
  else if (auto* i = obj.get<Image>())
    i->color.a = a;
  else if (auto* t = obj.get<Text>())
    t->color.a = a;
}

// Float frame times summed: a 1 s tween at 60 fps ends on frame 60, not 61.
constexpr double kTimeEpsilon = 1e-6;

inline float pick(float cur, float val, bool on) {
  return on ? val : cur;
}

Vec3 merge(Vec3 cur, Vec3 val, std::uint8_t axes) {
  return {pick(cur.x, val.x, axes & kX), pick(cur.y, val.y, axes & kY),
          pick(cur.z, val.z, axes & kZ)};
}

}  // namespace

TweenId TweenSystem::start(const TweenDesc& desc, std::function<void()> onComplete) {
  GameObject* obj = pool_.get(desc.target);
  if (!obj) return {};
  Tween t{};
  t.target = desc.target;
  const float delay = std::max(0.f, desc.delay);
  t.interface = desc.clock == TimeBase::Interface;
  t.start = (t.interface ? interfaceNow_ : now_) + delay;
  t.duration = std::max(0.f, desc.duration);
  t.to = desc.to;
  t.id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  t.loopsLeft = static_cast<std::int16_t>(desc.loops == 0 ? 1 : std::clamp(desc.loops, -1, 32767));
  t.ease = desc.ease;
  t.prop = desc.prop;
  t.axes =
      desc.prop == TweenProp::Alpha || desc.prop == TweenProp::Fill ? std::uint8_t{kX} : desc.axes;
  t.loopType = desc.loopType;
  TweenId id{t.id};
  if (delay == 0 && t.duration == 0) {
    // Set at once, not a frame later; it still takes the property over.
    begin(t, *obj);
    apply(t, *obj, 1);
    release(t);
    if (onComplete) onComplete();
    return id;
  }
  t.hasCallback = static_cast<bool>(onComplete);
  if (t.hasCallback) callbacks_[t.id] = std::move(onComplete);
  index_[t.id] = tweens_.size();
  tweens_.push_back(t);
  return id;
}

Vec3 TweenSystem::read(TweenProp p, GameObject& obj) {
  switch (p) {
    case TweenProp::Position:
      return obj.position();
    case TweenProp::LocalPosition:
      return obj.localPosition;
    case TweenProp::Scale:
      return obj.localScale;
    case TweenProp::Rotation:
      return obj.localRotation;
    case TweenProp::Alpha:
      return {readAlpha(obj), 0, 0};
    case TweenProp::Fill: {
      auto* i = obj.get<Image>();
      return {i ? i->fill : 0, 0, 0};
    }
  }
  return {};
}

void TweenSystem::begin(Tween& t, GameObject& obj) {
  t.started = true;
  t.from = read(t.prop, obj);
  // Take over each axis from whoever wrote it before.
  for (std::uint8_t a = 0; a < 3; ++a) {
    std::uint8_t bit = static_cast<std::uint8_t>(1u << a);
    if (!(t.axes & bit)) continue;
    Key k{t.target.index, t.target.gen, group(t.prop), a};
    auto [it, fresh] = owners_.try_emplace(k, t.id);
    if (!fresh) {
      auto prev = index_.find(it->second);
      if (prev != index_.end()) {
        Tween& p = tweens_[prev->second];
        p.axes &= static_cast<std::uint8_t>(~bit);
        if (p.axes == 0) {
          p.dead = true;  // replaced, not completed: no callback
          p.hasCallback = false;
          anyDead_ = true;
        }
      }
      it->second = t.id;
    }
  }
}

void TweenSystem::apply(Tween& t, GameObject& obj, float e) {
  // The end of a pass writes the target itself: from + (to - from) * 1 can round.
  Vec3 v = e == 1.f ? t.to : lerp(t.from, t.to, e);
  switch (t.prop) {
    case TweenProp::Position:
      if (t.axes == kXYZ)
        obj.setPosition(v);
      else
        obj.setPosition(merge(obj.position(), v, t.axes));
      break;
    case TweenProp::LocalPosition:
      obj.localPosition = merge(obj.localPosition, v, t.axes);
      break;
    case TweenProp::Scale:
      obj.localScale = merge(obj.localScale, v, t.axes);
      break;
    case TweenProp::Rotation:
      obj.localRotation = merge(obj.localRotation, v, t.axes);
      break;
    case TweenProp::Alpha:
      writeAlpha(obj, v.x);
      break;
    case TweenProp::Fill:
      if (auto* i = obj.get<Image>()) i->fill = v.x;
      break;
  }
}

void TweenSystem::release(Tween& t) {
  for (std::uint8_t a = 0; a < 3; ++a) {
    Key k{t.target.index, t.target.gen, group(t.prop), a};
    auto it = owners_.find(k);
    if (it != owners_.end() && it->second == t.id) owners_.erase(it);
  }
}

void TweenSystem::step(float dt, float interfaceDt) {
  now_ += dt;
  interfaceNow_ += interfaceDt;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Tween& t = tweens_[i];
    if (t.dead) continue;
    GameObject* obj = pool_.get(t.target);
    if (!obj) {
      t.dead = true;
      t.hasCallback = false;  // the target is gone: end silently
      anyDead_ = true;
      continue;
    }
    const double now = t.interface ? interfaceNow_ : now_;
    const double elapsed = now - t.start;
    if (!t.started) {
      if (elapsed + kTimeEpsilon < 0) continue;  // still in its delay
      begin(t, *obj);
    }
    if (elapsed + kTimeEpsilon < t.duration) {
      const float e = ease(t.ease, static_cast<float>(elapsed) / t.duration);
      if (t.prop == TweenProp::Position && t.axes == kXYZ && !obj->parent()) {
        obj->localPosition = lerp(t.from, t.to, e);  // the common case, without the detour
        continue;
      }
      apply(t, *obj, e);
      continue;
    }
    // This pass ends exactly on its target. A yoyo turns round for the next.
    apply(t, *obj, 1.f);
    if (t.loopsLeft > 0) --t.loopsLeft;
    if (t.loopsLeft != 0) {
      t.start = t.duration > 0 ? t.start + t.duration : now;
      if (t.loopType == LoopType::Yoyo) std::swap(t.from, t.to);
      continue;
    }
    t.dead = true;
    anyDead_ = true;
    if (t.hasCallback) {
      auto it = callbacks_.find(t.id);
      if (it != callbacks_.end()) {
        due_.push_back(std::move(it->second));
        callbacks_.erase(it);
      }
    }
  }
  if (anyDead_) sweep();
  if (due_.empty()) return;
  // Completion callbacks run after the step so they may start new tweens.
  auto due = std::move(due_);
  due_.clear();
  for (auto& cb : due) cb();
}

void TweenSystem::sweep() {
  anyDead_ = false;
  // Swap dead tweens out, keeping the index map in step.
  for (std::size_t i = 0; i < tweens_.size();) {
    Tween& t = tweens_[i];
    if (!t.dead) {
      ++i;
      continue;
    }
    release(t);
    callbacks_.erase(t.id);  // also for ended-early tweens: drop what it captured
    index_.erase(t.id);
    if (i != tweens_.size() - 1) {
      t = tweens_.back();
      index_[t.id] = i;
    }
    tweens_.pop_back();
  }
}

void TweenSystem::kill(TweenId id) {
  auto it = index_.find(id.value);
  if (it == index_.end()) return;
  Tween& t = tweens_[it->second];
  t.dead = true;
  t.hasCallback = false;
  anyDead_ = true;
}

}  // namespace bride
