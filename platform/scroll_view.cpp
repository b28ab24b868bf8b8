// Scroll view layout, drags and flings (the rules are at the top of the header).
#include "platform/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/components.h"
#include "platform/engine.h"

namespace bride {
namespace {

// Half the size of a Rect as `m` (no translation needed) maps it: the box
// around the turned or scaled rectangle.
Vec3 halfExtent(const Affine2& m, Vec3 size) {
  return {(std::abs(m.a) * size.x + std::abs(m.c) * size.y) / 2,
          (std::abs(m.b) * size.x + std::abs(m.d) * size.y) / 2, 0};
}

// A Rect found by its type name: a cast per component costs more than all the
// rest of a layout's walk over the content.
const Rect* rectOf(const GameObject& obj) {
  return static_cast<const Rect*>(obj.getByTypeName(Rect::kType));
}

// The content's extent relative to its local position, in its parent's space.
bool contentExtent(const GameObject& content, Vec3& lo, Vec3& hi) {
  bool found = false;
  auto add = [&](Vec3 centre, Vec3 half) {
    Vec3 a = centre - half, b = centre + half;
    if (!found) {
      lo = a;
      hi = b;
      found = true;
      return;
    }
    lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), 0};
    hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), 0};
  };
  // Measured from the content's position, which scrolling moves, so the
  // extent stays the same to the last bit however far it has scrolled.
  Affine2 own = content.localMatrix();
  own.tx = own.ty = 0;
  if (const Rect* r = rectOf(content)) {
    add({}, halfExtent(own, r->size));
  } else {
    // Each entry: an object and the map from its parent's space to the view's.
    std::vector<std::pair<const GameObject*, Affine2>> stack;
    for (const GameObject* c : content.children()) stack.emplace_back(c, own);
    while (!stack.empty()) {
      auto [o, m] = stack.back();
      stack.pop_back();
      if (!o->activeSelf()) continue;
      if (const Rect* r = rectOf(*o)) add(m.apply(o->localPosition), halfExtent(m, r->size));
      const Affine2 next = m * o->localMatrix();
      for (const GameObject* c : o->children()) stack.emplace_back(c, next);
    }
  }
  return found;
}

float component(const Vec3& v, int axis) {
  return axis == 0 ? v.x : v.y;
}
float& component(Vec3& v, int axis) {
  return axis == 0 ? v.x : v.y;
}
bool axisOn(const ScrollView& view, int axis) {
  return axis == 0 ? view.horizontal : view.vertical;
}

Scrollbar* barOf(const ScrollView& view) {
  GameObject* o = view.scrollbar.get();
  return o ? o->get<Scrollbar>() : nullptr;
}

}  // namespace

GameObject* scrollContent(const ScrollView& view) {
  if (view.content.id().gen != 0) return view.content.get();
  const GameObject& obj = view.object();
  return obj.childCount() > 0 ? obj.children()[0] : nullptr;
}

bool viewportHolds(const GameObject& obj, Vec3 world) {
  const ScrollView* view = obj.get<ScrollView>();
  const Rect* rect = obj.get<Rect>();
  if (!view || !view->live() || !rect) return true;
  const Affine2 m = obj.worldMatrix();
  if (m.a * m.d - m.b * m.c == 0) return false;  // shrunk to nothing, it shows nothing
  const Vec3 local = m.inverse().apply(world);
  return std::abs(local.x) <= rect->size.x / 2 && std::abs(local.y) <= rect->size.y / 2;
}

float ScrollAxis::clamp(float pos) const {
  return std::clamp(pos, std::min(atZero, atOne), std::max(atZero, atOne));
}

bool scrollAxes(const ScrollView& view, const GameObject& content, ScrollAxis (&axes)[2]) {
  const Rect* rect = rectOf(view.object());
  Vec3 lo, hi;
  if (!rect || !contentExtent(content, lo, hi)) return false;
  lo = lo - view.padding;
  hi = hi + view.padding;
  for (int a = 0; a < 2; ++a) {
    const float half = component(rect->size, a) / 2;
    const float length = component(hi, a) - component(lo, a);
    ScrollAxis& s = axes[a];
    s.scrolls = length > 2 * half + 1e-4f;
    s.atZero = -half - component(lo, a);
    s.atOne = half - component(hi, a);
  }
  return true;
}

void Scrolling::track(ScrollView& view) {
  if (std::none_of(views_.begin(), views_.end(), [&](const Tracked& t) { return t.view == &view; }))
    views_.push_back({&view});
}

void Scrolling::forgetDead() {
  std::erase_if(views_, [](const Tracked& t) { return t.view->destroyed(); });
}

Scrolling::ViewShape Scrolling::measureView(const ScrollView& view) {
  const Rect* r = rectOf(view.object());
  return {r != nullptr, view.horizontal, view.vertical, r ? r->size : Vec3{}, view.padding};
}

// The objects contentExtent() reads: the content, and when it has no Rect of
// its own its descendants down to the hidden ones.
void Scrolling::measureShape(const GameObject& obj, bool isContent, std::vector<ShapeEntry>& out) {
  static_assert(sizeof(ShapeEntry) == 14 * 4, "compared as bytes: no padding");
  const bool shown = isContent || obj.activeSelf();
  const Rect* r = shown ? rectOf(obj) : nullptr;
  // Scrolling moves the content, which the extent is measured from.
  const Vec3 p = isContent ? Vec3{} : obj.localPosition, s = obj.localScale, t = obj.localRotation,
             z = r ? r->size : Vec3{};
  out.push_back({{p.x, p.y, p.z, s.x, s.y, s.z, t.x, t.y, t.z, z.x, z.y, z.z},
                 static_cast<std::uint32_t>(obj.childCount()),
                 (obj.activeSelf() ? 1u : 0u) | (r ? 2u : 0u)});
  if (!shown || (isContent && r)) return;
  for (const GameObject* c : obj.children()) measureShape(*c, false, out);
}

GameObject* Scrolling::contentOf(ScrollView& view) {
  GameObject* content = scrollContent(view);
  std::string fault;
  if (!content && view.content.id().gen != 0)
    fault = "its content is gone";
  else if (content && content->parent() != &view.object())
    fault = "its content \"" + content->name() + "\" is not its child";
  if (fault.empty()) return content;
  if (!view.faultShown_) {
    view.faultShown_ = true;
    engine_.reportError(view.describe(), "layout", fault);
  }
  return nullptr;
}

ScrollView* Scrolling::dragged() const {
  GameObject* obj = drag_.view.get();
  if (!obj) return nullptr;
  ScrollView* view = obj->get<ScrollView>();
  return view && view->live() ? view : nullptr;
}

void Scrolling::pointerDown(GameObject* hit, Vec3 world) {
  drag_ = {};
  ScrollView* view = nullptr;
  for (GameObject* o = hit; o && !view; o = o->parent())
    if (auto* v = o->get<ScrollView>(); v && v->live() && o->get<Rect>()) view = v;
  // A press on the strip between its buttons touches nothing else.
  if (!hit)
    for (const Tracked& t : views_) {
      ScrollView* v = t.view;
      if (!v->destroyed() && v->live() && v->object().get<Rect>() &&
          viewportHolds(v->object(), world)) {
        view = v;
        break;
      }
    }
  if (!view || !(view->horizontal || view->vertical)) return;
  GameObject* content = contentOf(*view);
  if (!content) return;
  // A touch stops a glide.
  view->velocity = {};
  drag_.view = ObjRef(&view->object());
  drag_.startWorld = world;
  drag_.startContent = drag_.lastContent = content->localPosition;
}

void Scrolling::pointerMove(Vec3 world) {
  ScrollView* view = dragged();
  if (!view) return;
  if (!drag_.moving) {
    const Vec3 d = world - drag_.startWorld;
    if (std::hypot(d.x, d.y) <= kDragThreshold) return;
    drag_.moving = true;
  }
  GameObject* content = contentOf(*view);
  ScrollAxis axes[2];
  if (!content || !scrollAxes(*view, *content, axes)) return;
  // The content follows the pointer, in the view's own space.
  const Affine2 toView = view->object().worldMatrix().inverse();
  const Vec3 moved = toView.apply(world) - toView.apply(drag_.startWorld);
  for (int a = 0; a < 2; ++a) {
    if (!axisOn(*view, a) || !axes[a].scrolls) continue;
    const float pos = axes[a].clamp(component(drag_.startContent, a) + component(moved, a));
    component(content->localPosition, a) = pos;
    component(view->normalized, a) = axes[a].normalizedAt(pos);
  }
  view->placedNormalized_ = view->normalized;
  view->placedContent_ = content->localPosition;
  view->placed_ = true;
}

bool Scrolling::pointerUp(Vec3 world) {
  pointerMove(world);
  const bool wasDrag = drag_.moving && dragged();
  drag_ = {};
  return wasDrag;
}

void Scrolling::layout(float dt) {
  ScrollView* held = drag_.moving ? dragged() : nullptr;
  for (std::size_t i = 0; i < views_.size(); ++i) {
    Tracked& tracked = views_[i];
    ScrollView& view = *tracked.view;
    if (view.destroyed() || !view.live()) continue;
    GameObject* content = contentOf(view);
    if (!content) continue;
    Vec3& pos = content->localPosition;
    Vec3& n = view.normalized;
    // A linked bar's value written since the last layout is a position
    // written by code.
    Scrollbar* bar = barOf(view);
    const int barAxis = view.horizontal ? 0 : 1;
    if (bar && bar->value != view.placedBar_) component(n, barAxis) = bar->value;
    // The axes are measured again only when something they depend on
    // changed, and a view that settled last frame and is as it was then
    // stays as it is.
    const bool settledNow = view.placed_ && &view != held && view.velocity == Vec3{} &&
                            n == view.placedNormalized_ && pos == view.placedContent_;
    const ViewShape viewShape = measureView(view);
    scratch_.clear();
    measureShape(*content, true, scratch_);
    // As bytes: a -0 for a 0 only lays out once more.
    const bool sameShape = scratch_.size() == tracked.shape.size() &&
                           std::memcmp(scratch_.data(), tracked.shape.data(),
                                       scratch_.size() * sizeof(ShapeEntry)) == 0;
    if (!tracked.measured || viewShape != tracked.viewShape || !sameShape) {
      tracked.measured = true;
      tracked.viewShape = viewShape;
      tracked.shape.swap(scratch_);
      tracked.hasAxes = scrollAxes(view, *content, tracked.axes);
      tracked.settled = false;
    } else if (settledNow && tracked.settled) {
      continue;
    }
    tracked.settled = false;
    if (!tracked.hasAxes) continue;
    const ScrollAxis(&axes)[2] = tracked.axes;
    const Vec3 startN = n, startPos = pos;
    auto place = [&] {
      for (int a = 0; a < 2; ++a)
        if (axisOn(view, a) && axes[a].scrolls) {
          float& na = component(n, a);
          na = std::clamp(na, 0.f, 1.f);
          component(pos, a) = axes[a].at(na);
        }
    };
    auto follow = [&] {
      for (int a = 0; a < 2; ++a)
        if (axisOn(view, a) && axes[a].scrolls)
          component(n, a) = axes[a].normalizedAt(component(pos, a));
    };

    bool movedByCode = false;
    if (!view.placed_ || n != view.placedNormalized_) {
      // A position written by code wins over a glide.
      if (view.placed_) view.velocity = {};
      place();
    } else if (&view != held && pos != view.placedContent_) {
      follow();
      movedByCode = true;
    }

    if (&view == held) {
      if (dt > 0)
        for (int a = 0; a < 2; ++a) {
          // Smoothed, so one uneven frame does not decide the fling.
          const float now = (component(pos, a) - component(drag_.lastContent, a)) / dt;
          float& v = component(view.velocity, a);
          v += (now - v) * std::min(1.f, dt * 10);
        }
      drag_.lastContent = pos;
    } else {
      bool gliding = false;
      for (int a = 0; a < 2; ++a) {
        float& v = component(view.velocity, a);
        if (!axisOn(view, a) || !axes[a].scrolls) v = 0;
        if (v == 0) continue;
        gliding = true;
        const float to = component(pos, a) + v * dt;
        const float kept = axes[a].clamp(to);
        component(pos, a) = kept;
        v = kept != to ? 0 : v * std::pow(kDeceleration, dt);
        if (std::abs(v) < kStopSpeed) v = 0;
      }
      if (gliding)
        follow();
      else if (!movedByCode)
        place();  // the ends stay put when the content changes size
    }
    view.placedNormalized_ = n;
    view.placedContent_ = pos;
    view.placed_ = true;
    if (bar) bar->value = view.placedBar_ = component(n, barAxis);
    tracked.settled = settledNow && n == startN && pos == startPos && view.velocity == Vec3{};
  }
}

}  // namespace bride
