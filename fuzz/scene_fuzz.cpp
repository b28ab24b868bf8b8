// Fuzz target: the scene loader. Each input is a scene file's text, opened as
// the first scene of a fresh engine over a small content folder (the test
// fixtures' sprites, templates and scenes and the game's sound catalogue,
// copied to a scratch folder), run
// for two frames, its buttons tapped, and one frame more. Every controller type of the game can be
// placed, and a probe with a field of each kind. A content error is an expected answer; a crash, a
// sanitizer report or an exception other than a content error is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "shell/game_manager.h"

namespace {

using namespace bride;

// A controller with one field of each kind content can fill, and handlers
// bindings can call.
class FuzzProbe : public Controller {
 public:
  std::string Tag;
  int Count = 0;
  float Speed = 0;
  bool Flag = false;
  ObjRef Target;
  std::string Icon;
  Vec3 Offset;
  Color Tint;
  std::vector<int> Counts;
  std::vector<float> Speeds;
  std::vector<std::string> Tags;
  std::vector<std::string> Icons;
  std::vector<ObjRef> Targets;
  std::vector<Color> Tints;
  std::vector<Binding> OnPoke;
  // The test fixtures' probe fields, read but not acted on.
  bool Ticker = false;
  int LoadAt = 0, ActivateAt = 0;
  std::string LoadScene;

  void Ping() { ++Count; }
  void SetCount(int n) { Count = n; }
  void Aim(GameObject* o) { Target = o; }
  void FindNope() { find("Nope"); }
  void UseTarget() {
    if (Target) Target->setActive(false);
  }
};

void registerProbe(ControllerRegistry& reg) {
  reg.add<FuzzProbe>("Probe")
      .field("Tag", &FuzzProbe::Tag)
      .field("Count", &FuzzProbe::Count)
      .field("Speed", &FuzzProbe::Speed)
      .field("Flag", &FuzzProbe::Flag)
      .field("Target", &FuzzProbe::Target)
      .sprites("Icon", &FuzzProbe::Icon)
      .field("Offset", &FuzzProbe::Offset)
      .field("Tint", &FuzzProbe::Tint)
      .field("Counts", &FuzzProbe::Counts)
      .field("Speeds", &FuzzProbe::Speeds)
      .field("Tags", &FuzzProbe::Tags)
      .sprites("Icons", &FuzzProbe::Icons)
      .field("Targets", &FuzzProbe::Targets)
      .field("Tints", &FuzzProbe::Tints)
      .field("OnPoke", &FuzzProbe::OnPoke)
      .field("Ticker", &FuzzProbe::Ticker)
      .field("LoadAt", &FuzzProbe::LoadAt)
      .field("ActivateAt", &FuzzProbe::ActivateAt)
      .field("LoadScene", &FuzzProbe::LoadScene)
      .handler("Ping", &FuzzProbe::Ping)
      .handler("SetCount", &FuzzProbe::SetCount)
      .handler("Aim", &FuzzProbe::Aim)
      .handler("UseTarget", &FuzzProbe::UseTarget)
      .handler("FindNope", &FuzzProbe::FindNope);
}

std::filesystem::path gContent;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "bride-fuzz-scene-XXXXXX").string();
  if (!::mkdtemp(dir.data())) std::abort();
  gContent = dir;
  fs::copy(fs::path(BRIDE_FUZZ_FIXTURES) / "content", gContent, fs::copy_options::recursive);
  // The game's sound catalogue, so the game's own scenes can name their clips.
  fs::copy_file(fs::path(BRIDE_CONTENT_DIR) / "sounds.json", gContent / "sounds.json");
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(gContent, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Far larger than any scene the game ships is only slower, not new.
  if (size > 64 * 1024) return 0;
  {
    std::ofstream out(gContent / "scenes" / "Fuzz.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static const GameManager pristine = GameManager::Instance();
  GameManager::Instance() = pristine;

  Engine engine(EngineConfig{gContent.string(), 1, 1080, 1920}, nullptr);
  registerGameControllers(engine.controllers());
  registerProbe(engine.controllers());
  engine.device().setClock(DateTime::fromParts(2024, 6, 1, 12, 0, 0));
  if (engine.openFirst("Fuzz")) {
    engine.frame(0);
    engine.frame(1.0 / 60);
    // Then a tap on each button the scene holds (the first few), as a player
    // would, and a frame for what they start.
    std::vector<ObjRef> buttons;
    std::vector<GameObject*> todo(engine.objects().roots().begin(), engine.objects().roots().end());
    while (!todo.empty() && buttons.size() < 16) {
      GameObject* o = todo.back();
      todo.pop_back();
      if (o->get<Button>()) buttons.emplace_back(o);
      todo.insert(todo.end(), o->children().begin(), o->children().end());
    }
    for (ObjRef& b : buttons)
      if (b) engine.press(*b);
    engine.frame(1.0 / 60);
  }
  // BRIDE_FUZZ_LOG=1 shows what the engine said (to check a seed loads).
  if (std::getenv("BRIDE_FUZZ_LOG"))
    for (const std::string& l : engine.log().take()) std::fprintf(stderr, "%s\n", l.c_str());
  return 0;
}
