// The runner's commands and expressions.
#include "runner/script_runner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "platform/animation.h"
#include "platform/components.h"
#include "shell/game_manager.h"

namespace bride {
namespace {

std::string fmtNum(double d) {
  if (std::abs(d) < 5e-7) d = 0;  // no "-0" and no float dust
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", d);
  return buf;
}
std::string fmtVec(Vec3 v) {
  return fmtNum(v.x) + " " + fmtNum(v.y) + " " + fmtNum(v.z);
}
std::string fmtBool(bool b) {
  return b ? "true" : "false";
}
std::string fmtColor(Color c) {
  return fmtNum(c.r) + " " + fmtNum(c.g) + " " + fmtNum(c.b) + " " + fmtNum(c.a);
}

bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Numbers compare within 1e-3 per component; anything else as text.
bool sameValue(const std::string& got, const std::string& want) {
  if (got == want) return true;
  auto a = words(got), b = words(want);
  if (a.empty() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    double x, y;
    if (!parseNumber(a[i], x) || !parseNumber(b[i], y) || std::abs(x - y) > 1e-3) return false;
  }
  return true;
}

std::string join(const std::vector<std::string>& lines, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += sep;
    out += lines[i];
  }
  return out;
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, std::ostream& out, std::ostream& err, int fps,
                           ScreenshotWriter screenshot)
    : engine_(engine),
      out_(out),
      err_(err),
      fps_(fps > 0 ? fps : 60),
      screenshot_(std::move(screenshot)) {}

std::optional<std::vector<Token>> ScriptRunner::tokenize(const std::string& line,
                                                         std::string& error) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#' && (out.empty() || i + 1 >= line.size() || line[i + 1] == ' ')) break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '\\' && i < line.size()) {
          t.text += line[i++];
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          t.text += d;
        }
      }
      if (!closed) {
        error = "a quoted token is not closed";
        return std::nullopt;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return out;
}

int ScriptRunner::run(std::istream& script) {
  std::string line;
  int n = 0;
  while (std::getline(script, line)) {
    ++n;
    if (!runLine(line, n)) return 1;
  }
  return 0;
}

bool ScriptRunner::runLine(const std::string& line, int lineNo) {
  line_ = lineNo;
  std::string error;
  auto tokens = tokenize(line, error);
  try {
    if (!tokens) throw Failure{error};
    if (tokens->empty()) return true;  // blank, or only a comment
    exec(*tokens);
  } catch (const Failure& f) {
    if (f.message.starts_with("expect failed:"))
      err_ << f.message << "\n";
    else
      err_ << "script error: line " << lineNo << ": " << f.message << "\n";
    return false;
  }
  return true;
}

void ScriptRunner::runFrames(long n) {
  const double dt = 1.0 / fps_;
  for (long i = 0; i < n; ++i) engine_.frame(dt);
}

void ScriptRunner::waitSeconds(double s) {
  if (s <= 0) return;
  const double dt = 1.0 / fps_;
  if (engine_.timeScale <= 0) {
    // Game time stands still: run the frames the wait would take at scale 1.
    runFrames(static_cast<long>(std::ceil(s * fps_ - 1e-6)));
    return;
  }
  const double target = engine_.time() + s;
  while (engine_.time() + 1e-6 < target) engine_.frame(dt);
}

void ScriptRunner::exec(const std::vector<Token>& tok) {
  const std::string& cmd = tok[0].text;
  auto need = [&](std::size_t n, const char* usage) {
    if (tok.size() != n) throw Failure{std::string("usage: ") + usage};
  };
  auto number = [&](const Token& t, const char* what) {
    double d;
    if (!parseNumber(t.text, d))
      throw Failure{std::string(what) + " must be a number, got \"" + t.text + "\""};
    return d;
  };
  auto requireOpen = [&] {
    if (!opened_) throw Failure{"no scene is open yet (start with: open SCENE)"};
  };

  if (cmd == "open") {
    need(2, "open SCENE");
    if (!engine_.openFirst(tok[1].text)) {
      std::string why;
      for (auto& l : engine_.log().take()) why += (why.empty() ? "" : "; ") + l;
      throw Failure{"cannot open \"" + tok[1].text + "\": " + why};
    }
    opened_ = true;
    engine_.frame(0);
  } else if (cmd == "wait") {
    need(2, "wait SECONDS");
    requireOpen();
    double s = number(tok[1], "the wait");
    if (s < 0) throw Failure{"a wait cannot be negative"};
    waitSeconds(s);
  } else if (cmd == "frame") {
    if (tok.size() > 2) throw Failure{"usage: frame [N]"};
    requireOpen();
    double n = tok.size() == 2 ? number(tok[1], "the frame count") : 1;
    if (n < 0 || n != std::floor(n)) throw Failure{"the frame count is a whole number"};
    runFrames(static_cast<long>(n));
  } else if (cmd == "press") {
    need(2, "press TARGET");
    requireOpen();
    GameObject* obj = object(tok[1].text);
    if (!obj) throw Failure{"press: \"" + tok[1].text + "\" names no object"};
    if (auto why = engine_.press(*obj))
      out_ << "ignored: press " << tok[1].text << " (" << *why << ")\n";
  } else if (cmd == "type") {
    // The player taps the field, types the text and closes the keyboard.
    need(3, "type TARGET \"TEXT\"");
    requireOpen();
    GameObject* obj = object(tok[1].text);
    if (!obj) throw Failure{"type: \"" + tok[1].text + "\" names no object"};
    auto* field = obj->get<InputField>();
    if (!field) throw Failure{"type: \"" + tok[1].text + "\" has no InputField"};
    if (!field->live()) {
      out_ << "ignored: type " << tok[1].text << " (not shown)\n";
    } else {
      focusInputField(engine_, field);
      field->type(tok[2].text);
      focusInputField(engine_, nullptr);
    }
  } else if (cmd == "event") {
    if (tok.size() < 2) throw Failure{"usage: event TYPE.HANDLER [ARG ...]"};
    requireOpen();
    const std::string& call = tok[1].text;
    auto dot = call.find('.');
    if (dot == std::string::npos) throw Failure{"event names TYPE.HANDLER, got \"" + call + "\""};
    std::string type = call.substr(0, dot), handler = call.substr(dot + 1);
    Controller* c = engine_.findController(type);
    if (!c) throw Failure{"the scene has no active " + type};
    const HandlerDesc* h = c->controllerType().handler(handler);
    if (!h) throw Failure{type + " has no handler \"" + handler + "\""};
    std::vector<Value> args;
    for (std::size_t i = 2; i < tok.size(); ++i) args.push_back(argument(tok[i]));
    if (args.size() != h->arity)
      throw Failure{call + " takes " + std::to_string(h->arity) + " argument(s), got " +
                    std::to_string(args.size())};
    engine_.runHandler(*c, *h, args);
  } else if (cmd == "pointer") {
    need(4, "pointer down|move|up X Y");
    Vec3 px{static_cast<float>(number(tok[2], "X")), static_cast<float>(number(tok[3], "Y")), 0};
    const std::string& k = tok[1].text;
    if (k == "down")
      engine_.input().pointerDown(px);
    else if (k == "move")
      engine_.input().pointerMove(px);
    else if (k == "up")
      engine_.input().pointerUp(px);
    else
      throw Failure{"pointer takes down, move or up"};
  } else if (cmd == "set") {
    if (tok.size() < 2) throw Failure{"usage: set pref|record|clock ..."};
    const std::string& what = tok[1].text;
    if (what == "pref") {
      need(5, "set pref KEY int|string VALUE");
      if (tok[3].text == "int") {
        int v;
        const std::string& s = tok[4].text;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size())
          throw Failure{"an int pref needs a whole number, got \"" + s + "\""};
        engine_.prefs().setInt(tok[2].text, v);
      } else if (tok[3].text == "string") {
        engine_.prefs().setString(tok[2].text, tok[4].text);
      } else {
        throw Failure{"a pref is int or string"};
      }
    } else if (what == "record") {
      need(4, "set record FIELD VALUE");
      if (!GameManager::Instance().setField(tok[2].text, tok[3].text))
        throw Failure{"the game record has no field \"" + tok[2].text + "\" taking \"" +
                      tok[3].text + "\""};
    } else if (what == "clock") {
      need(3, "set clock YYYY-MM-DDTHH:MM:SS");
      auto t = DateTime::parse(tok[2].text);
      if (!t) throw Failure{"a clock is YYYY-MM-DDTHH:MM:SS, got \"" + tok[2].text + "\""};
      engine_.device().setClock(*t);
    } else {
      throw Failure{"set takes pref, record or clock"};
    }
  } else if (cmd == "del") {
    need(3, "del pref KEY");
    if (tok[1].text != "pref") throw Failure{"usage: del pref KEY"};
    engine_.prefs().remove(tok[2].text);
  } else if (cmd == "shift") {
    need(3, "shift clock MINUTES");
    if (tok[1].text != "clock") throw Failure{"usage: shift clock MINUTES"};
    engine_.device().shiftClock(number(tok[2], "the minutes"));
  } else if (cmd == "ads" && tok.size() == 2 && tok[1].text == "close") {
    // The player's close button on a full-screen interstitial.
    engine_.ads().closeInterstitial();
  } else if (cmd == "ads") {
    need(3, "ads video available|unavailable|watched|skipped");
    if (tok[1].text != "video")
      throw Failure{"usage: ads video available|unavailable|watched|skipped"};
    const std::string& k = tok[2].text;
    auto& ads = engine_.ads();
    if (k == "available")
      ads.setVideoAvailable(true);
    else if (k == "unavailable")
      ads.setVideoAvailable(false);
    else if (k == "watched")
      ads.setVideoOutcome(SimulatedAds::VideoOutcome::Watched);
    else if (k == "skipped")
      ads.setVideoOutcome(SimulatedAds::VideoOutcome::Skipped);
    else
      throw Failure{"ads video takes available, unavailable, watched or skipped"};
  } else if (cmd == "print") {
    need(2, "print EXPR");
    std::string v = evaluate(tok[1].text);
    const std::string& e = tok[1].text;
    if (e == "log" || e == "ads" || e == "links") {
      if (!v.empty()) out_ << v << "\n";
    } else {
      out_ << v << "\n";
    }
  } else if (cmd == "expect") {
    if (tok.size() < 4 || tok[2].text != "=") throw Failure{"usage: expect EXPR = VALUE"};
    std::string want;
    for (std::size_t i = 3; i < tok.size(); ++i) want += (i > 3 ? " " : "") + tok[i].text;
    const std::string& e = tok[1].text;
    std::string got = evaluate(e);
    if (e == "log" || e == "ads" || e == "links") {
      // Compared as the lines' texts joined by "; ".
      std::vector<std::string> lines;
      std::istringstream in(got);
      std::string l;
      while (std::getline(in, l)) lines.push_back(l.substr(l.find(": ") + 2));
      got = join(lines, "; ");
    } else if (got == "none" && want != "none") {
      throw Failure{"expect: \"" + e + "\" names nothing"};
    }
    if (!sameValue(got, want))
      throw Failure{"expect failed: line " + std::to_string(line_) + ": " + e + " is " + got +
                    ", expected " + want};
  } else if (cmd == "screenshot") {
    need(2, "screenshot PATH");
    if (!screenshot_) throw Failure{"screenshot: this runner has no way to draw"};
    std::string error;
    if (!screenshot_(engine_, tok[1].text, error)) throw Failure{error};
  } else {
    throw Failure{"unknown command \"" + cmd + "\""};
  }
}

Value ScriptRunner::argument(const Token& t) {
  if (t.quoted) return t.text;
  if (t.text == "true") return true;
  if (t.text == "false") return false;
  double d;
  if (parseNumber(t.text, d)) return d;
  if (!t.text.empty() && (t.text[0] == '#' || t.text[0] == '@')) {
    GameObject* o = object(t.text);
    if (!o) throw Failure{"argument \"" + t.text + "\" names no object"};
    return ObjRef(o);
  }
  return t.text;
}

// Resolves the object part of an expression (before any ':').
GameObject* ScriptRunner::object(const std::string& expr, std::string* rest) {
  std::string path = expr.substr(0, expr.find(':'));
  if (rest) *rest = expr.size() > path.size() ? expr.substr(path.size() + 1) : std::string();
  std::size_t slash = path.find('/');
  std::string base = path.substr(0, slash);
  std::string tail = slash == std::string::npos ? std::string() : path.substr(slash);
  GameObject* at = nullptr;
  if (base.size() > 1 && base[0] == '#')
    at = engine_.findActive(base.substr(1));
  else if (base.size() > 1 && base[0] == '@')
    at = engine_.findAny(base.substr(1));
  else {
    GameObject* obj = nullptr;
    fieldValue(base, &obj);
    at = obj;
  }
  std::size_t i = 0;
  while (at && i < tail.size()) {
    std::size_t next = tail.find('/', i + 1);
    std::string seg =
        tail.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
    i = next == std::string::npos ? tail.size() : next;
    if (seg == "..") {
      at = at->parent();
    } else if (!seg.empty() && std::all_of(seg.begin(), seg.end(), ::isdigit)) {
      std::size_t k = std::stoul(seg);
      at = k < at->childCount() ? at->children()[k] : nullptr;
    } else {
      at = at->findChild(seg);
    }
  }
  return at;
}

// A controller field: TYPE.FIELD or TYPE.FIELD[I]. Returns its text, or sets
// *asObject when it holds an object.
std::optional<std::string> ScriptRunner::fieldValue(const std::string& base,
                                                    GameObject** asObject) {
  auto dot = base.find('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string type = base.substr(0, dot), field = base.substr(dot + 1);
  long index = -1;
  if (auto br = field.find('['); br != std::string::npos && field.back() == ']') {
    std::string idx = field.substr(br + 1, field.size() - br - 2);
    if (idx.empty() || !std::all_of(idx.begin(), idx.end(), ::isdigit)) return std::nullopt;
    index = std::stol(idx);
    field = field.substr(0, br);
  }
  Controller* c = engine_.findController(type);
  if (!c) return std::nullopt;
  const FieldDesc* f = c->controllerType().field(field);
  if (!f) return std::nullopt;
  void* addr = f->addr(*c);
  auto pick = [&](auto& vec) -> decltype(&vec[0]) {
    if (index < 0 || static_cast<std::size_t>(index) >= vec.size()) return nullptr;
    return &vec[static_cast<std::size_t>(index)];
  };
  bool isArray = f->kind == FieldKind::IntArray || f->kind == FieldKind::FloatArray ||
                 f->kind == FieldKind::StringArray || f->kind == FieldKind::SpriteArray ||
                 f->kind == FieldKind::ObjectArray;
  if (!isArray && index >= 0) return std::nullopt;
  switch (f->kind) {
    case FieldKind::Int:
      return std::to_string(*static_cast<int*>(addr));
    case FieldKind::Float:
      return fmtNum(*static_cast<float*>(addr));
    case FieldKind::Bool:
      return fmtBool(*static_cast<bool*>(addr));
    case FieldKind::String:
    case FieldKind::Sprite:
      return *static_cast<std::string*>(addr);
    case FieldKind::Vec3:
      return fmtVec(*static_cast<Vec3*>(addr));
    case FieldKind::Object: {
      GameObject* o = static_cast<ObjRef*>(addr)->get();
      if (asObject) *asObject = o;
      return o ? std::optional<std::string>(o->name()) : std::nullopt;
    }
    case FieldKind::IntArray: {
      auto& v = *static_cast<std::vector<int>*>(addr);
      if (index < 0) return "[" + std::to_string(v.size()) + "]";
      auto* p = pick(v);
      return p ? std::optional<std::string>(std::to_string(*p)) : std::nullopt;
    }
    case FieldKind::FloatArray: {
      auto& v = *static_cast<std::vector<float>*>(addr);
      if (index < 0) return "[" + std::to_string(v.size()) + "]";
      auto* p = pick(v);
      return p ? std::optional<std::string>(fmtNum(*p)) : std::nullopt;
    }
    case FieldKind::StringArray:
    case FieldKind::SpriteArray: {
      auto& v = *static_cast<std::vector<std::string>*>(addr);
      if (index < 0) return "[" + std::to_string(v.size()) + "]";
      auto* p = pick(v);
      return p ? std::optional<std::string>(*p) : std::nullopt;
    }
    case FieldKind::ObjectArray: {
      auto& v = *static_cast<std::vector<ObjRef>*>(addr);
      if (index < 0) return "[" + std::to_string(v.size()) + "]";
      auto* p = pick(v);
      GameObject* o = p ? p->get() : nullptr;
      if (asObject) *asObject = o;
      return o ? std::optional<std::string>(o->name()) : std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ScriptRunner::property(GameObject* o, const std::string& p) {
  auto* sr = o->get<SpriteRenderer>();
  auto* img = o->get<Image>();
  auto* txt = o->get<Text>();
  if (p == "active") return fmtBool(o->activeSelf());
  if (p == "shown") return fmtBool(o->activeInHierarchy());
  if (p == "name") return o->name();
  if (p == "children") return std::to_string(o->childCount());
  if (p == "pos") return fmtVec(o->position());
  if (p == "lpos") return fmtVec(o->localPosition);
  if (p == "scale") return fmtVec(o->localScale);
  if (p == "rot") return fmtVec(o->localRotation);
  if (p == "sprite") {
    if (sr) return sr->sprite;
    if (img) return img->sprite;
    return std::string();
  }
  if (p == "spriteon") return sr ? std::optional(fmtBool(sr->enabled())) : std::nullopt;
  if (p == "order") {
    if (sr) return std::to_string(sr->order);
    if (img) return std::to_string(img->order);
    if (auto* pe = o->get<ParticleEffect>()) return std::to_string(pe->order);
    if (auto* m = o->get<MeshRenderer>()) return std::to_string(m->order);
    if (txt) return std::to_string(txt->order);
    return std::nullopt;
  }
  if (p == "color") {
    if (sr) return fmtColor(sr->color);
    if (img) return fmtColor(img->color);
    if (txt) return fmtColor(txt->color);
    return std::nullopt;
  }
  if (p == "flip") return sr ? std::optional(fmtBool(sr->flipX)) : std::nullopt;
  if (p == "image") return img ? std::optional(fmtBool(img->enabled())) : std::nullopt;
  if (p == "fill") return img ? std::optional(fmtNum(img->fill)) : std::nullopt;
  if (p == "text") {
    if (txt) return txt->text;
    if (auto* f = o->get<InputField>()) return f->text;
    return std::nullopt;
  }
  if (p == "button" || p == "interactable") {
    auto* b = o->get<Button>();
    if (!b) return std::nullopt;
    return fmtBool(p == "button" ? b->enabled() : b->interactable);
  }
  if (p == "playing") {
    if (auto* a = o->get<AudioSource>()) return fmtBool(a->playing());
    if (auto* pe = o->get<ParticleEffect>()) return fmtBool(pe->playing());
    return std::nullopt;
  }
  if (p == "animator") {
    auto* a = o->get<Animator>();
    return a ? std::optional(fmtBool(a->enabled())) : std::nullopt;
  }
  if (p.starts_with("param.")) {
    auto* a = o->get<Animator>();
    return a ? std::optional(std::to_string(a->getInteger(p.substr(6)))) : std::nullopt;
  }
  if (p == "scroll" || p == "velocity") {
    auto* s = o->get<ScrollView>();
    if (!s) return std::nullopt;
    Vec3 v = p == "scroll" ? s->normalized : s->velocity;
    return fmtNum(v.x) + " " + fmtNum(v.y);
  }
  if (p == "bar") {
    auto* s = o->get<Scrollbar>();
    return s ? std::optional(fmtNum(s->value)) : std::nullopt;
  }
  if (p == "size") {
    auto* r = o->get<Rect>();
    return r ? std::optional(fmtNum(r->size.x) + " " + fmtNum(r->size.y)) : std::nullopt;
  }
  if (p == "anchored") {
    if (!o->get<Rect>()) return std::nullopt;
    return fmtNum(o->localPosition.x) + " " + fmtNum(o->localPosition.y);
  }
  if (p == "collider") {
    auto* c = o->get<BoxCollider>();
    return c ? std::optional(fmtBool(c->enabled())) : std::nullopt;
  }
  if (p == "mesh") {
    auto* m = o->get<MeshRenderer>();
    return m ? std::optional(fmtBool(m->enabled())) : std::nullopt;
  }
  if (p.starts_with("has.")) return fmtBool(o->getByTypeName(p.substr(4)) != nullptr);
  if (p == "count") return std::to_string(o->childCount());
  return std::nullopt;
}

std::string ScriptRunner::evaluate(const std::string& e, bool consume) {
  auto lines = [&](std::vector<std::string> items, const char* prefix) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) out += '\n';
      out += prefix;
      out += items[i];
    }
    return out;
  };
  if (e == "scene") return engine_.sceneName().empty() ? "none" : engine_.sceneName();
  if (e == "time") return fmtNum(engine_.time());
  if (e == "clock") return engine_.device().now().text();
  if (e == "log") return consume ? lines(engine_.log().take(), "log: ") : "";
  if (e == "ads") return consume ? lines(engine_.ads().take(), "ad: ") : "";
  if (e == "links") return consume ? lines(engine_.device().takeLinks(), "link: ") : "";
  if (e.starts_with("record.")) {
    auto v = GameManager::Instance().field(e.substr(7));
    return v ? *v : "none";
  }
  if (e.starts_with("pref.")) {
    auto v = engine_.prefs().get(e.substr(5));
    if (!v) return "absent";
    if (auto* i = std::get_if<int>(&*v)) return std::to_string(*i);
    return std::get<std::string>(*v);
  }
  std::string prop;
  std::string path = e.substr(0, e.find(':'));
  bool hasProp = path.size() < e.size();
  if (!hasProp && path.find('/') == std::string::npos && path[0] != '#' && path[0] != '@') {
    // A plain controller field prints its value.
    auto v = fieldValue(path, nullptr);
    return v ? *v : "none";
  }
  bool plainField = path.find('/') == std::string::npos && path[0] != '#' && path[0] != '@';
  if (plainField && e.substr(path.size() + 1) == "count") {
    // The length of an array field.
    auto v = fieldValue(path, nullptr);
    if (v && v->size() > 2 && (*v)[0] == '[') return v->substr(1, v->size() - 2);
  }
  GameObject* o = object(e, &prop);
  if (!o) return "none";
  if (!hasProp) return o->name();
  auto v = property(o, prop);
  return v ? *v : "none";
}

}  // namespace bride
