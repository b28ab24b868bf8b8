// What opening a scene costs (parse, build, first frame) against parsing the
// same files with simdjson alone: the largest shipped scene, and a generated
// one of about 2,000 objects of the kind a finished screen will have.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "game/game_controllers.h"
#include "platform/engine.h"
#include "tests/temp_dir.h"

namespace {

using namespace bride::bench;

namespace fs = std::filesystem;

// Mean seconds per iteration. It has to be called after the timing loop, when st.iterations() is
// the finished count, and that count must not be zero.
double meanOf(benchmark::State& st, double total) {
  return total / static_cast<double>(st.iterations());
}

// Receives the generated board's links: one ObjRef per card plus the title and status texts. The
// handlers do next to nothing, so a scene that uses this type measures binding and linking, not
// game logic.
class BenchBoard : public bride::Controller {
 public:
  std::vector<bride::ObjRef> cards;
  bride::ObjRef title, status;
  std::vector<std::string> icons;
  int columns = 0;
  // The card's button passes its index as the one entry of "args" in the scene, so the parameter
  // must stay a single int.
  void Pick(int i) { picked = i; }
  void Close() {}
  int picked = -1;
};

// One per generated card, pointing at three of the card's four children; Frame has no link.
class BenchCard : public bride::Controller {
 public:
  bride::ObjRef icon, label, badge;
  std::string sprite;
  int index = 0;
  void Flip() {}
};

// Ties each JSON key to a member and each "Class.Method" call to a handler. The strings must match
// the keys and calls written by largeScene, inlineCard and kCardTemplate, so rename them together.
void registerBenchControllers(bride::ControllerRegistry& reg) {
  reg.add<BenchBoard>("BenchBoard")
      .field("cards", &BenchBoard::cards)
      .field("title", &BenchBoard::title)
      .field("status", &BenchBoard::status)
      .sprites("icons", &BenchBoard::icons)
      .field("columns", &BenchBoard::columns)
      .handler("Pick", &BenchBoard::Pick)
      .handler("Close", &BenchBoard::Close);
  reg.add<BenchCard>("BenchCard")
      .field("icon", &BenchCard::icon)
      .field("label", &BenchCard::label)
      .field("badge", &BenchCard::badge)
      .sprites("sprite", &BenchCard::sprite)
      .field("index", &BenchCard::index)
      .handler("Flip", &BenchCard::Flip);
}

// Walks the whole JSON tree depth first and appends every "use" path in document order, duplicates
// included, since filesRead removes them. Plain values match neither branch and end the recursion.
void collectUses(simdjson::dom::element e, std::vector<std::string>& out) {
  simdjson::dom::array arr;
  simdjson::dom::object obj;
  // simdjson's get() returns an error code that is zero on success, so the negated test means
  // "this is an array".
  if (!e.get_array().get(arr)) {
    for (simdjson::dom::element item : arr) collectUses(item, out);
  } else if (!e.get_object().get(obj)) {
    for (auto [key, value] : obj) {
      std::string_view s;
      // Only a string under "use" is a path. Any other value, a nested object for example, is
      // searched like the rest.
      if (key == "use" && !value.get_string().get(s))
        out.emplace_back(s);
      else
        collectUses(value, out);
    }
  }
}

// Templates count as read: the anchor must parse everything the engine parses.
std::vector<std::string> filesRead(const std::string& contentDir, const std::string& scene) {
  // The list is both the result and the work queue: it starts with the scene, and templates found
  // in a file are appended to be parsed in their turn, so templates used by templates are found
  // too.
  std::vector<std::string> files{contentDir + "/scenes/" + scene + ".json"};
  std::set<std::string> seen(files.begin(), files.end());
  simdjson::dom::parser parser;
  // Indexed because push_back below can reallocate the vector, which would invalidate the
  // iterators of a range-based loop.
  for (std::size_t i = 0; i < files.size(); ++i) {
    simdjson::dom::element root;
    if (parser.load(files[i]).get(root)) throw std::runtime_error("cannot parse " + files[i]);
    std::vector<std::string> uses;
    // root points into the parser's buffers and dies at the next load, so the paths are copied out
    // as strings first.
    collectUses(root, uses);
    for (auto& u : uses) {
      std::string p = contentDir + "/" + u;
      // A file enters the list once however often it is used: the 80 template cards add
      // bench_card.json a single time. This also ends the loop if templates use each other in a
      // circle.
      if (seen.insert(p).second) files.push_back(p);
    }
  }
  return files;
}

// Sizes on disk; file_size throws if a file has gone since it was listed.
std::uintmax_t totalBytes(const std::vector<std::string>& files) {
  std::uintmax_t n = 0;
  for (auto& f : files) n += fs::file_size(f);
  return n;
}

constexpr int kCards = 400;  // five objects each
// One card in five goes through the template and the rest are written out in full, so the scene
// exercises both ways of building an object.
constexpr int kTemplateEvery = 5;

// Spells the nesting that largeScene writes, Canvas then Grid then Card_i. Links from the board
// and from the cards use this path, so it must change with those names.
std::string cardPath(int i) {
  return "Canvas/Grid/Card_" + std::to_string(i);
}

// Five columns 1.6 apart, centred on x = 0, with rows stepping down 1.1 from y = 4. Card 7 is
// column 2, row 1: 2 * 1.6 - 3.2 = 0 and 4 - 1.1 = 2.9, giving [0, 2.9, 0].
std::string pos(int i) {
  std::ostringstream s;
  s << "[" << (i % 5) * 1.6 - 3.2 << ", " << 4 - (i / 5) * 1.1 << ", 0]";
  return s.str();
}

// Writes the card and its four children as one JSON object. The content mirrors kCardTemplate, so
// a change to one belongs in the other to keep the two kinds of card comparable.
std::string inlineCard(int i) {
  const std::string n = std::to_string(i), path = cardPath(i);
  std::ostringstream s;
  s << R"({"name": "Card_)" << n << R"(", "pos": )" << pos(i) << R"(, "components": [)"
    << R"({"type": "SpriteRenderer", "sprite": "Bench/Card", "order": 2},)"
    << R"({"type": "Rect", "size": [1.5, 1]},)"
    << R"({"type": "Button", "onClick": [)";
  // Cards 0, 4, 8 and so on that are written inline get a second call on their button. The
  // trailing comma is part of this piece because the Pick call always follows it.
  if (i % 4 == 0) s << R"({"call": "BenchCard.Flip", "on": ")" << path << R"("}, )";
  s << R"({"call": "BenchBoard.Pick", "args": [)" << n << R"(]}]},)"
    << R"({"type": "BenchCard", "icon": ")" << path << R"(/Icon", "label": ")" << path
    << R"(/Label", "badge": ")" << path << R"(/Badge", "sprite": "Bench/Card", "index": )" << n
    << "}],"
    << R"( "children": [)"
    << R"({"name": "Icon", "pos": [0, 0.1, 0], "scale": [0.6, 0.6, 1], "components": [)"
    << R"({"type": "SpriteRenderer", "sprite": "Bench/Icon_)" << i % 16 << R"(", "order": 3}]},)"
    << R"({"name": "Label", "pos": [0, -0.35, 0], "components": [)"
    << R"({"type": "Text", "text": "Look )" << n
    << R"(", "size": 0.2, "color": "#5a2d45", "order": 4}]},)"
    << R"({"name": "Badge", "pos": [0.6, 0.4, 0], "rot": 15, "components": [)"
    << R"({"type": "Image", "sprite": "Bench/Badge", "fill": 0.5, "color": [1, 0.8, 0.9, 1], "order": 5}]},)"
    << R"({"name": "Frame", "active": false, "components": [)"
    << R"({"type": "SpriteRenderer", "sprite": "Bench/Frame", "order": 6, "color": "#ffffffcc"}]}]})";
  return s.str();
}

// Carries only what differs between cards. pos and index go in unquoted, as a JSON array and a
// number, while the links are full paths because they contain the card's own name.
std::string templateCard(int i) {
  const std::string n = std::to_string(i), path = cardPath(i);
  return R"({"use": "templates/bench_card.json", "name": "Card_)" + n + R"(", "params": {"pos": )" +
         pos(i) + R"(, "index": )" + n + R"(, "label": "Look )" + n + R"(", "icon": "Bench/Icon_)" +
         std::to_string(i % 16) + R"(", "self": ")" + path + R"(", "iconLink": ")" + path +
         R"(/Icon", "labelLink": ")" + path + R"(/Label", "badgeLink": ")" + path + R"(/Badge"}})";
}

// Each {"param": ...} stands for a whole value, and its name must be among the "params" that
// templateCard writes.
const char* kCardTemplate = R"({
  "template": "One card of the generated board.",
  "objects": [{
    "name": "Card",
    "pos": {"param": "pos"},
    "components": [
      {"type": "SpriteRenderer", "sprite": "Bench/Card", "order": 2},
      {"type": "Rect", "size": [1.5, 1]},
      {"type": "Button", "onClick": [
        {"call": "BenchCard.Flip", "on": {"param": "self"}},
        {"call": "BenchBoard.Pick", "args": [{"param": "index"}]}]},
      {"type": "BenchCard", "icon": {"param": "iconLink"}, "label": {"param": "labelLink"},
       "badge": {"param": "badgeLink"}, "sprite": "Bench/Card", "index": {"param": "index"}}
    ],
    "children": [
      {"name": "Icon", "pos": [0, 0.1, 0], "scale": [0.6, 0.6, 1],
       "components": [{"type": "SpriteRenderer", "sprite": {"param": "icon"}, "order": 3}]},
      {"name": "Label", "pos": [0, -0.35, 0],
       "components": [{"type": "Text", "text": {"param": "label"}, "size": 0.2, "color": "#5a2d45", "order": 4}]},
      {"name": "Badge", "pos": [0.6, 0.4, 0], "rot": 15,
       "components": [{"type": "Image", "sprite": "Bench/Badge", "fill": 0.5, "color": [1, 0.8, 0.9, 1], "order": 5}]},
      {"name": "Frame", "active": false,
       "components": [{"type": "SpriteRenderer", "sprite": "Bench/Frame", "order": 6, "color": "#ffffffcc"}]}
    ]
  }]
})";

// Describes each "Bench/" sprite named by the generated scene. The 16 icons match the i % 16 in
// both card writers; the last one gets no comma, since JSON forbids a trailing one.
std::string benchSprites() {
  std::string s = R"({"sprites": {)";
  s +=
      R"("Bench/Card": {"shape": "rounded", "color": "#fff6fa", "radius": 0.2, "size": [1.5, 1]},)";
  s +=
      R"("Bench/Badge": {"shape": "rounded", "color": "#e0528a", "radius": 0.1, "size": [0.3, 0.3]},)";
  s +=
      R"("Bench/Frame": {"shape": "rounded", "color": "#f3d3e0", "radius": 0.2, "size": [1.6, 1.1]},)";
  for (int k = 0; k < 16; ++k)
    s += R"("Bench/Icon_)" + std::to_string(k) +
         R"(": {"shape": "heart", "color": "#e0528a", "size": [1, 1]})" + (k < 15 ? "," : "");
  return s + "}}";
}

// Comes to 2,008 objects before the loading bar's own: 400 cards of five, plus Backdrop, Canvas,
// Header, Title, Close, Grid, Footer and Status. The loading bar template comes from the copied
// shipped content.
std::string largeScene() {
  std::ostringstream s;
  s << R"({"scene": "BenchLarge", "objects": [)"
    << R"({"name": "Backdrop", "components": [{"type": "SpriteRenderer", "sprite": "Bench/Frame", "order": 0}]},)"
    << R"({"name": "Canvas", "components": [{"type": "BenchBoard", "cards": [)";
  for (int i = 0; i < kCards; ++i) s << (i ? ", " : "") << '"' << cardPath(i) << '"';
  s << R"(], "title": "Canvas/Header/Title", "status": "Canvas/Footer/Status", "icons": [)";
  for (int k = 0; k < 16; ++k) s << (k ? ", " : "") << R"("Bench/Icon_)" << k << '"';
  s << R"(], "columns": 5}], "children": [)"
    << R"({"name": "Header", "pos": [0, 5, 0], "components": [{"type": "SpriteRenderer", "sprite": "Bench/Frame", "order": 1}], "children": [)"
    << R"({"name": "Title", "components": [{"type": "Text", "text": "Pick a look", "size": 0.5, "order": 2}]},)"
    << R"({"name": "Close", "pos": [2.5, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Bench/Badge", "order": 2}, {"type": "Rect", "size": [0.5, 0.5]}, {"type": "Button", "onClick": ["BenchBoard.Close"]}]}]},)"
    << R"({"name": "Grid", "components": [{"type": "GridLayout", "cell": [1.5, 1], "spacing": [0.1, 0.1], "fixedCount": 5}], "children": [)";
  for (int i = 0; i < kCards; ++i) {
    if (i) s << ",\n";
    // True for cards 4, 9, 14 up to 399: 80 through the template, 320 inline.
    s << (i % kTemplateEvery == kTemplateEvery - 1 ? templateCard(i) : inlineCard(i));
  }
  s << R"(]},)"
    << R"({"name": "Footer", "pos": [0, -5, 0], "children": [)"
    << R"({"name": "Status", "components": [{"type": "Text", "text": "", "size": 0.3, "order": 2}]},)"
    << R"({"use": "templates/loading_bar.json", "params": {"pos": [0, -0.5, 0]}}]}]}]})";
  return s.str();
}

// Does not create folders. A failed open leaves the stream in a failed state, so the one check
// after writing catches that too.
void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

// Generated into a temporary copy so the shipped content is never touched.
class SyntheticContent {
 public:
  // The copy has to come first: it creates the sprites, templates and scenes folders the three
  // writes go into, and brings the shipped templates the scene uses.
  SyntheticContent() {
    fs::copy(BRIDE_CONTENT_DIR, dir_, fs::copy_options::recursive);
    writeFile(dir_ / "sprites" / "zz_bench.json", benchSprites());
    writeFile(dir_ / "templates" / "bench_card.json", kCardTemplate);
    writeFile(dir_ / "scenes" / "BenchLarge.json", largeScene());
  }
  std::string dir() const { return dir_.string(); }

 private:
  // Must stay declared before dir_, whose initialiser uses it; members are initialised in
  // declaration order.
  bride::TempDir root_{"bride-scene-bench"};
  fs::path dir_ = root_ / "content";
};

// One scene to open, with the files that the simdjson anchors parse for it. bytes is their total
// size, used for choosing the shipped scene, for the label and for throughput.
struct Case {
  std::string contentDir, scene;
  std::vector<std::string> files;
  std::uintmax_t bytes = 0;
  bool benchControllers = false;
  std::string label() const {
    return scene + ": " + std::to_string(files.size()) + " files, " + std::to_string(bytes) +
           " bytes";
  }
};

// Weighs a scene together with the templates it reaches: 10 KB of scene using 30 KB of templates
// beats a lone 35 KB scene.
Case shipped() {
  Case c;
  c.contentDir = BRIDE_CONTENT_DIR;
  for (auto& entry : fs::directory_iterator(c.contentDir + "/scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::string name = entry.path().stem().string();
    auto files = filesRead(c.contentDir, name);
    auto bytes = totalBytes(files);
    // Directory order is unspecified, so equal sizes are settled by the earlier name, which keeps
    // the choice the same on every machine.
    if (bytes > c.bytes || (bytes == c.bytes && name < c.scene)) {
      c.scene = name;
      c.files = std::move(files);
      c.bytes = bytes;
    }
  }
  return c;
}

// Each case is built on first request and kept until the program exits. Callers ask for it before
// their timing loop, so the copying and parsing done here are not measured.
const Case& caseFor(int which) {
  static const Case a = shipped();
  if (which == 0) return a;
  // Reached only for the generated case, so a run of the shipped one makes no copy. It is static
  // because the case below keeps just the folder's path, and engines read from there later.
  static const SyntheticContent content;
  static const Case b = [] {
    Case c;
    c.contentDir = content.dir();
    c.scene = "BenchLarge";
    c.files = filesRead(c.contentDir, c.scene);
    c.bytes = totalBytes(c.files);
    c.benchControllers = true;
    return c;
  }();
  return b;
}

// Controllers are registered here, before a scene that names them is opened, so their registration
// counts as construction time in engineConstruct and openCold.
std::unique_ptr<bride::Engine> makeEngine(const Case& c) {
  bride::EngineConfig cfg;
  cfg.contentDir = c.contentDir;
  cfg.seed = 7;
  cfg.screenWidth = 1080;
  cfg.screenHeight = 1920;
  auto e = std::make_unique<bride::Engine>(cfg, nullptr);
  bride::registerGameControllers(e->controllers());
  if (c.benchControllers) registerBenchControllers(e->controllers());
  return e;
}

// On failure the engine's log lines become the benchmark's error message. The caller must then
// stop, as openCold and openWarm do.
bool open(bride::Engine& e, const Case& c, benchmark::State& st) {
  if (e.openFirst(c.scene)) return true;
  std::string why;
  for (auto& l : e.log().take()) why += l + "; ";
  st.SkipWithError(("cannot open " + c.scene + ": " + why).c_str());
  return false;
}

// Keeps the two cases' anchors apart: key("simdjson", 1) is "simdjson1". Writers and readers must
// pass the same word.
std::string key(const char* what, int which) {
  return std::string(what) + std::to_string(which);
}

void simdjsonParse(benchmark::State& st, int which) {
  const Case& c = caseFor(which);
  double total = 0;
  for (auto _ : st) {
    timed(st, total, [&] {
      // A new parser per iteration puts its buffer allocation into the figure, along with reading
      // the files from disk.
      simdjson::dom::parser parser;
      for (const auto& f : c.files) {
        simdjson::dom::element root;
        if (parser.load(f).get(root)) st.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(root);
      }
    });
  }
  // The library may call this function several times while it settles on an iteration count; each
  // call overwrites the anchor, so the last one's mean stands.
  anchors()[key("simdjson", which)] = meanOf(st, total);
  st.SetLabel(c.label());
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * c.bytes));
}

// The parser's fastest use: its buffers kept from one parse to the next.
void simdjsonReused(benchmark::State& st, int which) {
  const Case& c = caseFor(which);
  // Lives outside the loop, so once its buffers have grown to the largest file, later parses need
  // no new ones.
  simdjson::dom::parser parser;
  double total = 0;
  for (auto _ : st) {
    timed(st, total, [&] {
      for (const auto& f : c.files) {
        simdjson::dom::element root;
        if (parser.load(f).get(root)) st.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(root);
      }
    });
  }
  anchors()[key("reused", which)] = meanOf(st, total);
  st.SetLabel(c.label());
}

void engineConstruct(benchmark::State& st, int which) {
  const Case& c = caseFor(which);
  double total = 0;
  for (auto _ : st) {
    // Declared outside the timed lambda so that the engine outlives it and is destroyed off the
    // clock.
    std::unique_ptr<bride::Engine> e;
    timed(st, total, [&] { e = makeEngine(c); });
    e.reset();  // teardown is not part of opening
  }
  st.SetLabel(c.label());
}

// Each iteration times the engine's construction and the opening apart, so the
// net figure does not depend on a construction cost measured in another run.
void openCold(benchmark::State& st, int which) {
  const Case& c = caseFor(which);
  double total = 0, construct = 0;
  std::size_t objects = 0;
  for (auto _ : st) {
    auto t0 = Clock::now();
    std::unique_ptr<bride::Engine> e = makeEngine(c);
    auto t1 = Clock::now();
    bool ok = open(*e, c, st);
    // A frame of zero length completes the opening without advancing game time.
    if (ok) e->frame(0);
    auto t2 = Clock::now();
    if (!ok) break;
    double s = std::chrono::duration<double>(t2 - t0).count();
    st.SetIterationTime(s);
    total += s;
    construct += std::chrono::duration<double>(t1 - t0).count();
    objects = e->liveObjects();
    e.reset();  // teardown is not part of opening
  }
  if (st.iterations() == 0) return;
  // The iteration time covers construction and opening; net takes construction off. With a mean of
  // 900 us, 300 of it construction, net is 600 us, and against a 150 us anchor x_simdjson is 4.
  double mean = meanOf(st, total), net = mean - meanOf(st, construct);
  st.SetLabel(c.label());
  st.counters["objects"] = static_cast<double>(objects);
  st.counters["construct_us"] = (mean - net) * 1e6;
  st.counters["net_us"] = net * 1e6;
  // What one object of the scene costs to open, its components and links included.
  if (objects) st.counters["us_per_object"] = net * 1e6 / static_cast<double>(objects);
  auto& a = anchors();
  // The count() test comes first because operator[] would insert a zero for an anchor that has not
  // run, for instance when a filter left it out, and the ratio would divide by it.
  if (a.count(key("simdjson", which))) st.counters["x_simdjson"] = net / a[key("simdjson", which)];
  if (a.count(key("reused", which)))
    st.counters["x_simdjson_reused"] = net / a[key("reused", which)];
}

// Parsing is cached per engine: later opens only build and start.
void openWarm(benchmark::State& st, int which) {
  const Case& c = caseFor(which);
  auto e = makeEngine(c);
  // This untimed open and frame fill the engine's cache, so that the loop below measures repeat
  // openings alone.
  if (!open(*e, c, st)) return;
  e->frame(0);
  double total = 0;
  for (auto _ : st) {
    timed(st, total, [&] {
      e->openFirst(c.scene);
      e->frame(0);
    });
  }
  // No construction is timed here, so the whole mean is compared with the anchor.
  double mean = meanOf(st, total);
  st.SetLabel(c.label());
  st.counters["objects"] = static_cast<double>(e->liveObjects());
  if (anchors().count(key("simdjson", which)))
    st.counters["x_simdjson"] = mean / anchors()[key("simdjson", which)];
}

// Registered in this order so that each open case finds its anchors measured.
const bool kRegistered = [] {
  // The index is the `which` that caseFor takes: 0 for the shipped scene, 1 for the generated one.
  const char* names[] = {"shipped", "synthetic"};
  for (int which = 0; which < 2; ++which) {
    std::string n = names[which];
    // The trailing `which` is handed on to fn as its second argument at each call.
    auto reg = [&](const std::string& name, void (*fn)(benchmark::State&, int)) {
      benchmark::RegisterBenchmark(name.c_str(), fn, which)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
    };
    reg("BM_SceneSimdjson/" + n, simdjsonParse);
    reg("BM_SceneSimdjsonReused/" + n, simdjsonReused);
    reg("BM_SceneEngineConstruct/" + n, engineConstruct);
    reg("BM_SceneOpenCold/" + n, openCold);
    reg("BM_SceneOpenWarm/" + n, openWarm);
  }
  return true;
}();

}  // namespace
