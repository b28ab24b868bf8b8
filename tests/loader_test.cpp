// The scene loader: a well-formed scene comes out as written, and every kind
// of content fault is refused with the file and JSON path named and nothing
// left behind in the pool.
#include "engine_test_util.h"
#include "platform/animation.h"
#include "platform/components.h"

namespace bride {
namespace {

// Adds nothing to EngineTest but a suite name; `engine`, frames(), lines() and errors() are
// inherited.
class Loader : public EngineTest {};

TEST_F(Loader, BuildsFieldsLinksTemplatesAndBindingsAsWritten) {
  ASSERT_TRUE(engine.openFirst("Menu")) << testing::PrintToString(lines());
  GameObject* ctlObj = engine.findAny("Ctl");
  ASSERT_NE(ctlObj, nullptr);
  Probe& ctl = *ctlObj->get<Probe>();
  EXPECT_EQ(ctl.Tag, "M");
  EXPECT_EQ(ctl.Count, 3);
  EXPECT_FLOAT_EQ(ctl.Speed, 1.5f);
  EXPECT_EQ(ctl.Icon, "Fx/Ring");
  EXPECT_EQ(ctl.Target.get(), engine.findAny("Play"));

  // The template lands under Canvas with its use's override and parameters.
  GameObject* panel = engine.findAny("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parent(), engine.findAny("Canvas"));
  EXPECT_EQ(panel->localPosition, (Vec3{0, 4, 0}));
  GameObject* caption = panel->findChild("Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->get<Text>()->text, "Hello");
  EXPECT_FLOAT_EQ(caption->get<Text>()->size, 0.5f);
  // The link of Marker is written inside the template and must resolve to the Caption built along
  // with it.
  EXPECT_EQ(panel->findChild("Marker")->get<Probe>()->Target.get(), caption);

  GameObject& play = *engine.findAny("Play");
  EXPECT_NEAR(play.get<SpriteRenderer>()->color.a, 128 / 255.f, 1e-6);
  // press gives back nullopt when there is nothing to report. By then the bindings have run with
  // their written arguments, moving Target from Play to Caption and Count from 3 to 7.
  EXPECT_EQ(engine.press(play), std::nullopt);
  EXPECT_EQ(ctl.Target.get(), caption);
  EXPECT_EQ(ctl.Count, 7);
}

TEST_F(Loader, ATemplateUsedTwiceLinksWithinEachOfItsCopies) {
  // Twins renames each copy's top object; Copies leaves both named "Panel".
  for (const char* scene : {"Twins", "Copies"}) {
    SCOPED_TRACE(scene);
    // A scene that fails to open is recorded and skipped, so the other one is still tried.
    if (!engine.openFirst(scene)) {
      ADD_FAILURE() << testing::PrintToString(lines());
      continue;
    }
    GameObject& canvas = *engine.findAny("Canvas");
    ASSERT_EQ(canvas.childCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      GameObject& copy = canvas.child(i);
      GameObject* caption = copy.findChild("Caption");
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->get<Text>()->text, i == 0 ? "Left" : "Right");
      // In Copies both panels carry the same name, so a link resolved by name over the whole scene
      // would give the second Marker the first Caption. Comparing with the child of this very copy
      // catches that.
      EXPECT_EQ(copy.findChild("Marker")->get<Probe>()->Target.get(), caption) << "copy " << i;
    }
  }
}

TEST_F(Loader, ARepeatedTemplateMakesOneCopyPerEntryStepByStep) {
  // The strip template repeats the titled panel over the list its user gives:
  // each copy takes its entry's title, an entry's size beats the shared one,
  // copies stand 1.5 apart from the use's position and link within themselves.
  ASSERT_TRUE(engine.openFirst("Strip")) << testing::PrintToString(lines());
  GameObject& strip = *engine.findAny("Strip");
  ASSERT_EQ(strip.childCount(), 3u);
  // x starts at the position of the use and grows by 1.5: -3, -1.5, 0. Only the second entry gives
  // a size of its own, 0.3; the others take the shared 0.7.
  const struct {
    const char* title;
    float size, x;
  } expected[] = {{"One", 0.7f, -3}, {"Two", 0.3f, -1.5f}, {"Three", 0.7f, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    GameObject& copy = strip.child(i);
    EXPECT_EQ(copy.name(), "Panel");
    EXPECT_EQ(copy.localPosition, (Vec3{expected[i].x, 0, 0}));
    GameObject* caption = copy.findChild("Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->get<Text>()->text, expected[i].title);
    EXPECT_FLOAT_EQ(caption->get<Text>()->size, expected[i].size);
    EXPECT_EQ(copy.findChild("Marker")->get<Probe>()->Target.get(), caption);
  }
}

TEST_F(Loader, AnAnimatorsTransitionsAreReadAsWrittenAndSwitchItsState) {
  // A transition holds a "param" key of its own: it is a value, not a
  // template placeholder.
  ASSERT_TRUE(engine.openFirst("Lamp")) << testing::PrintToString(lines());
  Animator& lamp = engine.findAny("Lamp")->need<Animator>();
  ASSERT_EQ(lamp.transitions.size(), 2u);
  EXPECT_EQ(lamp.transitions[0].from, "Off");
  EXPECT_EQ(lamp.transitions[0].param, "lit");
  EXPECT_EQ(lamp.transitions[0].equals, 1);
  EXPECT_EQ(lamp.transitions[0].to, "On");
  frames(1);
  EXPECT_EQ(lamp.state(), "Off");
  // The switch happens within setInteger: no frame runs between setting the value and reading the
  // state. A `lit` of 1 matches the transition from Off to On, and 0 leads back.
  lamp.setInteger("lit", 1);
  EXPECT_EQ(lamp.state(), "On");
  lamp.setInteger("lit", 0);
  EXPECT_EQ(lamp.state(), "Off");
}

TEST_F(Loader, EveryContentFaultNamesFileAndPathAndLeavesNothingBehind) {
  struct Case {
    const char* fixture;  // under the fixture content folder; a bare name loads that scene
    const char* file;
    // The path into the JSON: /objects/1/components/0/Count is the Count key in the first
    // component of the second object. It is empty when the text does not parse, as there is no
    // tree to point into, and / stands for the top value.
    const char* where;
    const char* what;
  };
  // A fault is charged to the file that holds it: a missing parameter is met while building a
  // scene but is named in the template that asks for it, while a wrong entry in an `each` list is
  // named in the scene that wrote it.
  const Case cases[] = {
      {"broken/malformed.json", "broken/malformed.json", "", "malformed JSON at line 4, column 5"},
      {"broken/trailing.json", "broken/trailing.json", "", "malformed JSON at line 2"},
      {"broken/unclosed.json", "broken/unclosed.json", "", "malformed JSON at line 4"},
      {"broken/unterminated.json", "broken/unterminated.json", "", "malformed JSON at line 1"},
      {"broken/scalar.json", "broken/scalar.json", "/", "a scene file holds one JSON object"},
      {"broken/unknown_component.json", "broken/unknown_component.json",
       "/objects/1/children/0/components/0/type",
       "unknown component or controller type \"Sparkle\""},
      {"broken/unknown_field.json", "broken/unknown_field.json", "/objects/1/components/0/Colour",
       "Probe has no field \"Colour\""},
      {"broken/unknown_handler.json", "broken/unknown_handler.json",
       "/objects/1/components/0/onClick/0", "Probe has no handler \"Nope\""},
      {"broken/arity.json", "broken/arity.json", "/objects/1/components/0/onClick/0/call",
       "Probe.SetCount takes 1 argument(s), the binding gives 2"},
      {"broken/missing_link.json", "broken/missing_link.json", "/objects/1/components/0/Target",
       "no object at path \"Canvas/Nope\""},
      {"broken/wrong_type.json", "broken/wrong_type.json", "/objects/1/components/0/Count",
       "must be a number, not a text"},
      {"broken/unknown_sprite.json", "broken/unknown_sprite.json", "/objects/1/components/0/sprite",
       "no sprite \"Fx/Nope\""},
      {"broken/missing_param.json", "templates/titled.json",
       "/objects/0/children/0/components/0/text", "template parameter \"title\" is not given"},
      {"broken/each_entry.json", "broken/each_entry.json", "/objects/1/each/1/title",
       "must be a text, not a number"},
      {"Misnamed", "scenes/Misnamed.json", "/scene",
       "names the scene \"Other\" but the file is for \"Misnamed\""},
  };
  // Second is a working scene that stays open throughout. Its object and root counts, taken after
  // a frame, are what each refused build must leave unchanged.
  ASSERT_TRUE(engine.openFirst("Second"));
  frames(1);
  lines();
  const std::size_t live = engine.objects().liveCount();
  const std::size_t roots = engine.objects().roots().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::string fixture = c.fixture;
    try {
      // A fixture ending in .json is built by its path, a bare name by scene name. Misnamed needs
      // the second way, as its fault is a file whose scene name differs from the one asked for.
      if (fixture.ends_with(".json"))
        engine.content().buildSceneFile(engine, fixturePath("content/" + fixture));
      else
        engine.content().buildScene(engine, fixture);
      ADD_FAILURE() << "built without an error";
      continue;
    } catch (const ContentError& e) {
      // The error may carry a longer path than the table does, so only its end is compared.
      EXPECT_TRUE(e.file().ends_with(c.file)) << e.file();
      EXPECT_EQ(e.where(), c.where);
      std::string what = e.what();
      EXPECT_NE(what.find(c.file), std::string::npos) << what;
      EXPECT_NE(what.find(c.where), std::string::npos) << what;
      EXPECT_NE(what.find(c.what), std::string::npos) << what;
    }
    EXPECT_EQ(engine.objects().liveCount(), live);
    EXPECT_EQ(engine.objects().roots().size(), roots);
    // A controller made before the fault is gone for good: it never starts.
    lines();
    // The controller of Second writes exactly one line a frame; one left over from the refused
    // build could show itself here by a line of its own.
    frames(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"B update"}));
  }
}

TEST_F(Loader, ASceneThatFailsToLoadIsReportedAndTheCurrentOneStays) {
  EXPECT_FALSE(engine.openFirst("Misnamed"));
  std::vector<std::string> errs = errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_TRUE(errs[0].starts_with("error: scene \"Misnamed\": scenes/Misnamed.json at /scene: "))
      << errs[0];
  // No scene was open before, so a failed first one must leave the pool empty.
  EXPECT_EQ(engine.objects().liveCount(), 0u);

  ASSERT_TRUE(engine.openFirst("Second"));
  frames(1);
  lines();
  const std::size_t live = engine.objects().liveCount();
  for (const char* scene : {"Misnamed", "NoSuchScene"}) {
    SCOPED_TRACE(scene);
    engine.loadScene(scene);
    // loadScene gives back no result here; the next frame carries the request out, so the error is
    // read after it.
    frames(1);
    errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_TRUE(errs[0].starts_with("error: scene \"" + std::string(scene) + "\": ")) << errs[0];
    EXPECT_EQ(engine.sceneName(), "Second");
    EXPECT_EQ(engine.objects().liveCount(), live);
    // errors() has emptied the log, so the single line of this frame shows that Second still runs
    // and that the failed load is not reported again.
    frames(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"B update"}));
  }
}

}  // namespace
}  // namespace bride
