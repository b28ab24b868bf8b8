// The scene walk that makes a frame's draw list.
#include "platform/media/draw_list.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/components.h"
#include "platform/engine.h"

namespace bride {

// Walks the scene tree depth first with an explicit stack and lists what is to be drawn, then
// sorts it by order. An inactive or destroyed object is dropped with its whole subtree. The stack
// carries a clip index down with an object: a live scroll view with a Rect adds its viewport to
// the clips, and its children inherit that index. Both lists are emptied first, so a DrawList can
// be reused from frame to frame.
void collectDrawList(Engine& engine, const Affine2& screen, DrawList& out) {
  std::vector<DrawItem>& items = out.items;
  std::vector<IntRect>& clips = out.clips;
  items.clear();
  clips.clear();
  // Each object with the clip it is drawn under.
  std::vector<std::pair<const GameObject*, int>> stack;
  // Pushed in reverse, so the first root is popped first and items are met in tree order.
  for (auto it = engine.objects().roots().rbegin(); it != engine.objects().roots().rend(); ++it)
    stack.emplace_back(*it, -1);
  while (!stack.empty()) {
    const auto [o, clip] = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy() || o->destroyed()) continue;
    const std::size_t firstItem = items.size();
    const MeshRenderer* mesh = o->get<MeshRenderer>();
    // A disabled MeshRenderer hides the object's text, input field and particles, but not its
    // sprites or images.
    const bool meshShown = !mesh || mesh->enabled();
    for (const auto& c : o->components()) {
      if (c->destroyed() || !c->enabled()) continue;
      if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get()))
        items.push_back({s->order, o, s});
      else if (auto* i = dynamic_cast<const Image*>(c.get()))
        items.push_back({i->order, o, i});
      else if (auto* t = dynamic_cast<const Text*>(c.get()); t && meshShown)
        items.push_back({t->order, o, t});
      else if (auto* f = dynamic_cast<const InputField*>(c.get()); f && meshShown)
        items.push_back({f->order, o, f});
      else if (auto* p = dynamic_cast<const ParticleEffect*>(c.get());
               p && meshShown && p->playing())
        items.push_back({p->order, o, p});
    }
    // The object's own items take the clip from above; a viewport it opens applies to its
    // descendants.
    for (std::size_t i = firstItem; i < items.size(); ++i) items[i].clip = clip;
    int inner = clip;
    const auto* view = o->get<ScrollView>();
    if (const Rect* rect = o->get<Rect>(); view && view->live() && rect) {
      const Affine2 t = screen * o->worldMatrix();
      const float hx = rect->size.x / 2, hy = rect->size.y / 2;
      const Vec3 corners[4] = {t.apply({-hx, -hy, 0}), t.apply({hx, -hy, 0}), t.apply({hx, hy, 0}),
                               t.apply({-hx, hy, 0})};
      // The clip is upright, so a rotated view is clipped to the box around its four corners.
      float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
      for (const Vec3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
      }
      auto px = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e6f, 1e6f))); };
      // Edges are rounded before the size is taken: 10.4 and 20.6 become 10 and 21, a width of 11.
      IntRect box{px(x0), px(y0), px(x1) - px(x0), px(y1) - px(y0)};
      if (clip >= 0) {
        IntRect cut;
        // An empty overlap is still stored, so descendants are clipped to nothing rather than left
        // unclipped.
        if (!intersect(box, clips[static_cast<std::size_t>(clip)], cut)) cut = {0, 0, 0, 0};
        box = cut;
      }
      inner = static_cast<int>(clips.size());
      clips.push_back(box);
    }
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
      stack.emplace_back(*it, inner);
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
}

}  // namespace bride
