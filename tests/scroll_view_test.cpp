// Scroll views: where the content stands for a normalised position, drags that
// scroll and are no taps, taps that still press, flings that slow and stop at
// the ends, and what the viewport keeps from being touched.
#include <cmath>
#include <functional>

#include "engine_test_util.h"
#include "platform/components.h"

namespace bride {
namespace {

constexpr double kFrame = 1.0 / 60;

class ScrollViews : public EngineTest {
 protected:
  struct Strip {
    GameObject* view;
    GameObject* content;
    ScrollView* scroll;
    std::vector<GameObject*> items;
  };

  // A viewport 4 wide and 1 high at the origin, its content holding `count`
  // buttons 0.8 across, 1 apart from the content's origin (along x, or along
  // y when `vertical`). Each tap on an item is counted in `taps`.
  Strip strip(int count, bool vertical = false) {
    Strip s;
    s.view = &engine.create("View");
    s.scroll = &s.view->add<ScrollView>();
    s.scroll->horizontal = !vertical;
    s.scroll->vertical = vertical;
    s.view->add<Rect>().size = vertical ? Vec3{1, 4, 0} : Vec3{4, 1, 0};
    s.content = &engine.create("Content", s.view);
    for (int i = 0; i < count; ++i) {
      GameObject& item = engine.create("Item_" + std::to_string(i), s.content);
      item.localPosition = vertical ? Vec3{0, float(i), 0} : Vec3{float(i), 0, 0};
      item.add<Rect>().size = {0.8f, 0.8f, 0};
      item.add<Button>().listeners.push_back([this, &item] { taps.push_back(item.name()); });
      s.items.push_back(&item);
    }
    return s;
  }

  // The primary pointer at a world point, as the window sends it.
  Vec3 px(Vec3 world) { return engine.camera().worldToScreen(world); }
  void down(Vec3 w) {
    engine.input().pointerDown(px(w));
    engine.frame(kFrame);
  }
  void move(Vec3 w) {
    engine.input().pointerMove(px(w));
    engine.frame(kFrame);
  }
  void up(Vec3 w) {
    engine.input().pointerUp(px(w));
    engine.frame(kFrame);
  }

  std::vector<std::string> taps;
};

TEST_F(ScrollViews, TheNormalisedPositionPutsTheContentsEndsOnTheViewportsEdges) {
  // Six items reach from -0.4 to 5.4 past the content's origin; the viewport
  // runs from -2 to 2. Expected: the content's local position on the axis.
  struct Case {
    const char* what;
    int count;
    float n;
    float expected;
    bool vertical = false;
    float padding = 0;
    bool bigSelected = false;  // the last item popped to 1.5 times its size
  };
  const Case cases[] = {
      {"0: left end on the left edge", 6, 0, -1.6f},
      {"1: right end on the right edge", 6, 1, -3.4f},
      {"halfway", 6, 0.5f, -2.5f},
      {"past the end: kept to it", 6, 1.5f, -3.4f},
      {"padding keeps a margin", 6, 0, -1.1f, false, 0.5f},
      {"padding at the far end", 6, 1, -3.9f, false, 0.5f},
      {"an item's own scale is no part of the extent", 6, 1, -3.4f, false, 0, true},
      {"vertical 0: bottom end on the bottom edge", 6, 0, -1.6f, true},
      {"vertical 1: top end on the top edge", 6, 1, -3.4f, true},
      {"shorter than the viewport: stays", 3, 1, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Strip s = strip(c.count, c.vertical);
    s.scroll->padding = {c.padding, c.padding, 0};
    if (c.bigSelected) s.items.back()->localScale = {1.5f, 1.5f, 1};
    (c.vertical ? s.content->localPosition.y : s.content->localPosition.x) = 0.7f;
    (c.vertical ? s.scroll->normalized.y : s.scroll->normalized.x) = c.n;
    engine.frame(kFrame);
    const Vec3 at = s.content->localPosition;
    EXPECT_NEAR(c.vertical ? at.y : at.x, c.expected, 1e-4f);
    EXPECT_NEAR(c.vertical ? at.x : at.y, 0, 1e-6f) << "the other axis stays";
    if (c.count > 4) {
      EXPECT_LE(c.vertical ? s.scroll->normalized.y : s.scroll->normalized.x, 1);
    }
    engine.destroy(*s.view);
  }
}

TEST_F(ScrollViews, NestedGroupsAndAScaledContentCountThroughTheirTransforms) {
  // Two groups of two items, as the backdrop strip holds its families; the
  // content drawn at half size.
  Strip s = strip(0);
  s.content->localScale = {0.5f, 0.5f, 1};
  for (int g = 0; g < 2; ++g) {
    GameObject& group = engine.create("Group", s.content);
    group.localPosition = {g * 8.f, 0, 0};
    for (int i = 0; i < 2; ++i) {
      GameObject& item = engine.create("Item", &group);
      item.localPosition = {i * 2.f, 0, 0};
      item.add<Rect>().size = {1, 1, 0};
    }
  }
  // Content space -0.5 .. 10.5 is -0.25 .. 5.25 in the view's.
  s.scroll->normalized.x = 1;
  engine.frame(kFrame);
  EXPECT_NEAR(s.content->localPosition.x, 2 - 5.25f, 1e-4f);
  s.scroll->normalized.x = 0;
  engine.frame(kFrame);
  EXPECT_NEAR(s.content->localPosition.x, -2 + 0.25f, 1e-4f);
}

TEST_F(ScrollViews, ThePositionFollowsWhicheverCodeChangedOnTheSameFrame) {
  Strip s = strip(6);
  engine.frame(kFrame);
  EXPECT_NEAR(s.content->localPosition.x, -1.6f, 1e-4f) << "placed for 0 on its first layout";
  s.scroll->normalized.x = 1;
  engine.frame(kFrame);
  EXPECT_NEAR(s.content->localPosition.x, -3.4f, 1e-4f);
  s.content->localPosition.x = -2.05f;  // moved by code, as a snapping carousel does
  engine.frame(kFrame);
  EXPECT_NEAR(s.scroll->normalized.x, 0.25f, 1e-4f);
  EXPECT_NEAR(s.content->localPosition.x, -2.05f, 1e-4f);
}

TEST_F(ScrollViews, ASettledViewIsPlacedAfreshWhenAnythingItMeasuresChanges) {
  // Six items at normalised 1: the right end (5.4) on the viewport's edge at 2.
  struct Case {
    const char* name;
    std::function<void(Strip&)> change;
    float expected;  // the content's local x afterwards
  };
  const Case cases[] = {
      {"last item hidden", [](Strip& s) { s.items[5]->setActive(false); }, -2.4f},
      {"last item grown", [](Strip& s) { s.items[5]->get<Rect>()->size.x = 2.8f; }, -4.4f},
      {"last item moved", [](Strip& s) { s.items[5]->localPosition.x = 6; }, -4.4f},
      {"content scaled", [](Strip& s) { s.content->localScale.x = 1.5f; }, -6.1f},
      {"viewport narrowed", [](Strip& s) { s.view->get<Rect>()->size.x = 2; }, -4.4f},
      {"padding widened", [](Strip& s) { s.scroll->padding.x = 0.5f; }, -3.9f},
      {"item added",
       [this](Strip& s) {
         engine.create("Item_6", s.content).add<Rect>().size = {0.8f, 0.8f, 0};
         s.content->children().back()->localPosition.x = 6;
       },
       -4.4f},
      {"pushed past the end by code", [](Strip& s) { s.content->localPosition.x = -9; }, -3.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strip s = strip(6);
    s.scroll->normalized.x = 1;
    frames(3);
    ASSERT_NEAR(s.content->localPosition.x, -3.4f, 1e-4f);
    c.change(s);
    frames(2);
    EXPECT_NEAR(s.content->localPosition.x, c.expected, 1e-4f);
    EXPECT_NEAR(s.scroll->normalized.x, 1, 1e-4f);
    engine.destroy(*s.view);
    engine.frame(kFrame);
  }
}

TEST_F(ScrollViews, TheContentKeyNamesTheChildThatScrolls) {
  ASSERT_TRUE(engine.openFirst("Scrolling")) << testing::PrintToString(lines());
  engine.frame(kFrame);
  GameObject& view = *engine.findAny("View");
  EXPECT_EQ(view.get<ScrollView>()->content.get(), engine.findAny("Items"));
  // Items and padding reach -0.9 .. 5.9; at 1 the right end is on the edge at 2.
  EXPECT_NEAR(engine.findAny("Items")->localPosition.x, -3.9f, 1e-4f);
  EXPECT_EQ(engine.findAny("Backing")->localPosition.x, 0) << "child 0 is not the content";

  try {
    engine.content().buildSceneFile(engine, fixturePath("content/broken/scroll_content.json"));
    ADD_FAILURE() << "built without an error";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.where(), "/objects/0/components/0/content");
    EXPECT_NE(std::string(e.what()).find("no object at path \"Itemz\""), std::string::npos)
        << e.what();
  }
}

TEST_F(ScrollViews, ALostContentIsReportedOnceAndNothingElseMoves) {
  Strip s = strip(6);
  s.scroll->content = ObjRef(s.content);
  engine.frame(kFrame);
  lines();
  engine.destroy(*s.content);
  s.scroll->normalized.x = 1;
  frames(3);
  down({0, 0, 0});
  up({1, 0, 0});
  const auto errs = errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_EQ(errs[0], "error: ScrollView on View: layout: its content is gone");
}

TEST_F(ScrollViews, ADragScrollsTheContentAndIsNoTapButABarelyMovingTapStillPresses) {
  Strip s = strip(8);
  engine.frame(kFrame);
  const float rest = s.content->localPosition.x;  // -1.6: item 1 at -0.6

  // A tap that wobbles less than the threshold is a tap.
  down({-0.6f, 0, 0});
  move({-0.55f, 0.03f, 0});
  up({-0.55f, 0.03f, 0});
  EXPECT_EQ(taps, std::vector<std::string>{"Item_1"});
  EXPECT_NEAR(s.content->localPosition.x, rest, 1e-4f);

  // A drag that starts on item 1 carries the content with the pointer and,
  // released over item 1 again, does not press it.
  taps.clear();
  down({-0.6f, 0, 0});
  move({-1.6f, 0.2f, 0});
  EXPECT_NEAR(s.content->localPosition.x, rest - 1, 1e-3f);
  EXPECT_NEAR(s.content->localPosition.y, 0, 1e-6f) << "vertical scrolling is off";
  EXPECT_NEAR(s.scroll->normalized.x, 1 / 3.8f, 1e-3f) << "one unit along -1.6 .. -5.4";
  up({-1.6f, 0, 0});
  EXPECT_TRUE(taps.empty());

  // A drag that starts between two items scrolls as well, and keeps to the end.
  s.scroll->normalized.x = 1;
  engine.frame(kFrame);
  down({0.1f, 0, 0});  // between items 5 and 6
  move({7, 0, 0});
  EXPECT_NEAR(s.content->localPosition.x, rest, 1e-3f) << "the left end reached, no further";
  EXPECT_NEAR(s.scroll->normalized.x, 0, 1e-4f);
  up({7, 0, 0});
  EXPECT_TRUE(taps.empty());
}

TEST_F(ScrollViews, AViewScrollsOnlyAlongItsEnabledAxes) {
  Strip s = strip(8, true);
  engine.frame(kFrame);
  const Vec3 rest = s.content->localPosition;
  down({0, -0.6f, 0});
  move({1.5f, -0.6f, 0});
  up({1.5f, -0.6f, 0});
  EXPECT_NEAR(s.content->localPosition.x, rest.x, 1e-6f);
  EXPECT_NEAR(s.content->localPosition.y, rest.y, 1e-6f);
  EXPECT_TRUE(taps.empty()) << "a sideways drag is still no tap";
}

TEST_F(ScrollViews, WhatTheViewportClipsAwayCannotBeTapped) {
  // With the content at -1.9, item 0 (-2.3 .. -1.5) and item 4 (1.7 .. 2.5)
  // straddle the viewport's edges at -2 and 2; item 5 lies beyond.
  Strip s = strip(8);
  engine.frame(kFrame);
  s.content->localPosition.x = -1.9f;
  engine.frame(kFrame);
  const struct {
    float x;
    const char* tapped;
  } cases[] = {{1.1f, "Item_3"}, {1.9f, "Item_4"},  {2.3f, nullptr},
               {3.1f, nullptr},  {-1.8f, "Item_0"}, {-2.1f, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    taps.clear();
    down({c.x, 0, 0});
    up({c.x, 0, 0});
    EXPECT_EQ(taps, c.tapped ? std::vector<std::string>{c.tapped} : std::vector<std::string>{});
  }
}

TEST_F(ScrollViews, AFlingGlidesOnSlowingDownAndStopsAtTheEnd) {
  Strip s = strip(20);
  engine.frame(kFrame);
  // 7.2 units a second to the left for a fifth of a second, then let go.
  down({1, 0, 0});
  for (int i = 1; i <= 12; ++i) move({1 - 0.12f * i, 0, 0});
  up({1 - 0.12f * 12, 0, 0});
  const float released = s.scroll->velocity.x;
  EXPECT_LT(released, -4);
  EXPECT_GT(released, -7.5f);

  float last = s.content->localPosition.x, lastSpeed = -released;
  for (int i = 0; i < 20; ++i) {
    engine.frame(kFrame);
    const float x = s.content->localPosition.x;
    const float speed = -s.scroll->velocity.x;
    EXPECT_LT(x, last) << "still gliding left, frame " << i;
    EXPECT_LT(speed, lastSpeed) << "slowing, frame " << i;
    last = x;
    lastSpeed = speed;
  }
  // Left to itself the glide stops short of the far end (-17.4).
  frames(600);
  EXPECT_EQ(s.scroll->velocity.x, 0);
  const float stopped = s.content->localPosition.x;
  EXPECT_LT(stopped, -4);
  EXPECT_GT(stopped, -17.4f);
  EXPECT_NEAR(s.scroll->normalized.x, (-1.6f - stopped) / 15.8f, 1e-4f);

  // A hard fling runs into the end and stops there.
  down({1.5f, 0, 0});
  for (int i = 1; i <= 4; ++i) move({1.5f - 0.8f * i, 0, 0});
  up({-1.7f, 0, 0});
  EXPECT_LT(s.scroll->velocity.x, -20);
  frames(120);
  EXPECT_NEAR(s.content->localPosition.x, -17.4f, 1e-4f);
  EXPECT_EQ(s.scroll->velocity.x, 0);
  EXPECT_NEAR(s.scroll->normalized.x, 1, 1e-5f);
}

TEST_F(ScrollViews, ATouchOrAPositionSetByCodeStopsAGlide) {
  Strip s = strip(20);
  engine.frame(kFrame);
  auto fling = [&] {
    down({1, 0, 0});
    for (int i = 1; i <= 4; ++i) move({1 - 0.2f * i, 0, 0});
    up({0.2f, 0, 0});
    ASSERT_LT(s.scroll->velocity.x, -1);
  };
  fling();
  down({0, 0, 0});
  EXPECT_EQ(s.scroll->velocity.x, 0);
  const float held = s.content->localPosition.x;
  frames(5);
  EXPECT_EQ(s.content->localPosition.x, held);
  up({0, 0, 0});

  fling();
  s.scroll->normalized.x = 0;
  engine.frame(kFrame);
  EXPECT_EQ(s.scroll->velocity.x, 0);
  frames(5);
  EXPECT_NEAR(s.content->localPosition.x, -1.6f, 1e-5f);
}

}  // namespace
}  // namespace bride
