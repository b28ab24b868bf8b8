// The runner's expressions: objects found by name, path and controller
// field, their properties, and the game's state (scene, time, clock, record,
// store, log, ads, links), each as the text `print` shows.
#include <algorithm>
#include <cctype>

#include "platform/animation.h"
#include "platform/components.h"
#include "runner/script_runner.h"
#include "runner/script_text.h"
#include "shell/game_manager.h"

namespace bride {

using namespace script;

namespace {

// An array field without an index: its length in brackets, "[3]".
std::string lengthText(std::size_t n) {
  // The brackets set a length apart from an element's own value, and evaluate strips them again to
  // answer ":count".
  std::string s = "[";
  s += std::to_string(n);
  s += ']';
  return s;
}

// True for an empty string as well, since all_of finds nothing to reject, so callers test for
// emptiness first.
bool allDigits(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Turns digits into a number for both path segments and array subscripts. Callers must have
// checked that the text holds digits only, because any other character would be folded into the
// sum unnoticed.
std::size_t ScriptRunner::index(const std::string& digits) {
  // Far beyond any scene's children or array, but still counted exactly.
  constexpr std::size_t kLargest = 2147483647;
  std::size_t k = 0;
  for (char c : digits) {
    // Builds the value from the left: "42" gives 4, then 4 * 10 + 2 = 42.
    k = k * 10 + static_cast<std::size_t>(c - '0');
    // Tested after each digit, so k is at most 2147483647 before the next multiplication and a
    // 64-bit size_t cannot wrap, however long the text is. The limit also lets fieldValue cast the
    // result to long where long has 32 bits.
    if (k > kLargest)
      throw Failure{"the index " + digits + " is too large (at most " + std::to_string(kLargest) +
                    ")"};
  }
  return k;
}

// Gives a token its type by trying the forms in turn: quoted text, bool, number, object reference,
// plain text. The order decides the type, so an unquoted 5 becomes a number while "5" in quotes
// stays text.
Value ScriptRunner::argument(const Token& t) {
  if (t.quoted) return t.text;
  if (t.text == "true") return true;
  if (t.text == "false") return false;
  double d;
  if (parseNumber(t.text, d)) return d;
  // Only the '#' and '@' forms are looked up as objects here; a controller field such as
  // TYPE.FIELD is passed on as plain text. A name that finds nothing stops the script instead of
  // handing on an empty reference.
  if (!t.text.empty() && (t.text[0] == '#' || t.text[0] == '@')) {
    GameObject* o = object(t.text);
    if (!o) throw Failure{"argument \"" + t.text + "\" names no object"};
    return ObjRef(o);
  }
  return t.text;
}

// Resolves the object part of an expression (before any ':').
GameObject* ScriptRunner::object(const std::string& expr, std::string* rest) {
  // Cuts at the first ':', so no name in a path can contain one, while the property after it may.
  // Without a ':' find gives npos and the whole text is the path.
  std::string path = expr.substr(0, expr.find(':'));
  if (rest) *rest = expr.size() > path.size() ? expr.substr(path.size() + 1) : std::string();
  std::size_t slash = path.find('/');
  std::string base = path.substr(0, slash);
  // The tail keeps its leading slash, which the loop below relies on: "#Menu/2/.." splits into
  // base "#Menu" and tail "/2/..".
  std::string tail = slash == std::string::npos ? std::string() : path.substr(slash);
  GameObject* at = nullptr;
  if (base.size() > 1 && base[0] == '#')
    at = engine_.findActive(base.substr(1));
  else if (base.size() > 1 && base[0] == '@')
    at = engine_.findAny(base.substr(1));
  else {
    // Stays null unless the field holds an object, so a path that starts from a number or text
    // field resolves to nothing. The text fieldValue returns is not needed here.
    GameObject* obj = nullptr;
    fieldValue(base, &obj);
    at = obj;
  }
  // i stands on the slash before the current segment. For "/2/.." it is 0 with segment "2", then 2
  // with segment "..", then the tail's size, which ends the loop. A step that finds nothing makes
  // at null and ends it too.
  std::size_t i = 0;
  while (at && i < tail.size()) {
    std::size_t next = tail.find('/', i + 1);
    std::string seg =
        tail.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
    i = next == std::string::npos ? tail.size() : next;
    if (seg == "..") {
      at = at->parent();
    } else if (!seg.empty() && allDigits(seg)) {
      std::size_t k = index(seg);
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
  // Splits TYPE from FIELD at the first dot, finds the controller and its field description, then
  // reads the value through the type its kind names. Unknown types and fields, bad subscripts and
  // null objects all give nullopt, which evaluate prints as "none".
  auto dot = base.find('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string type = base.substr(0, dot), field = base.substr(dot + 1);
  // -1 means that no subscript was written, in which case an array answers with its length.
  long index = -1;
  if (auto br = field.find('['); br != std::string::npos && field.back() == ']') {
    // Takes what lies between the brackets: for "items[12]" br is 5 and the size 9, so 9 - 5 - 2 =
    // 2 characters, "12".
    std::string idx = field.substr(br + 1, field.size() - br - 2);
    if (idx.empty() || !allDigits(idx)) return std::nullopt;
    // Qualified because the local variable index hides the member function of that name.
    index = static_cast<long>(ScriptRunner::index(idx));
    field = field.substr(0, br);
  }
  Controller* c = engine_.findController(type);
  if (!c) return std::nullopt;
  const FieldDesc* f = c->controllerType().field(field);
  if (!f) return std::nullopt;
  // The address carries no type, so each cast below must match the storage that f->kind stands
  // for; a wrong pairing would be undefined behaviour.
  void* addr = f->addr(*c);
  // Bounds-checked access shared by the array kinds: a pointer to the element, or null when the
  // index is out of range.
  auto pick = [&](auto& vec) -> decltype(&vec[0]) {
    if (index < 0 || static_cast<std::size_t>(index) >= vec.size()) return nullptr;
    return &vec[static_cast<std::size_t>(index)];
  };
  // A new array kind has to be listed here as well as in the switch, or its subscripted form is
  // rejected just below.
  bool isArray = f->kind == FieldKind::IntArray || f->kind == FieldKind::FloatArray ||
                 f->kind == FieldKind::StringArray || f->kind == FieldKind::SpriteArray ||
                 f->kind == FieldKind::ObjectArray || f->kind == FieldKind::ColorArray;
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
    case FieldKind::Clip:
      return *static_cast<std::string*>(addr);
    case FieldKind::Vec3:
      return fmtVec(*static_cast<Vec3*>(addr));
    case FieldKind::Color:
      return fmtColor(*static_cast<Color*>(addr));
    case FieldKind::Object: {
      // The object goes out through asObject for paths to continue from, and its name is returned
      // as the text. A null reference gives nullopt.
      GameObject* o = static_cast<ObjRef*>(addr)->get();
      if (asObject) *asObject = o;
      return o ? std::optional<std::string>(o->name()) : std::nullopt;
    }
    case FieldKind::IntArray: {
      auto& v = *static_cast<std::vector<int>*>(addr);
      if (index < 0) return lengthText(v.size());
      auto* p = pick(v);
      return p ? std::optional<std::string>(std::to_string(*p)) : std::nullopt;
    }
    case FieldKind::FloatArray: {
      auto& v = *static_cast<std::vector<float>*>(addr);
      if (index < 0) return lengthText(v.size());
      auto* p = pick(v);
      return p ? std::optional<std::string>(fmtNum(*p)) : std::nullopt;
    }
    case FieldKind::StringArray:
    case FieldKind::SpriteArray: {
      auto& v = *static_cast<std::vector<std::string>*>(addr);
      if (index < 0) return lengthText(v.size());
      auto* p = pick(v);
      return p ? std::optional<std::string>(*p) : std::nullopt;
    }
    case FieldKind::ObjectArray: {
      auto& v = *static_cast<std::vector<ObjRef>*>(addr);
      if (index < 0) return lengthText(v.size());
      auto* p = pick(v);
      GameObject* o = p ? p->get() : nullptr;
      if (asObject) *asObject = o;
      return o ? std::optional<std::string>(o->name()) : std::nullopt;
    }
    case FieldKind::ColorArray: {
      auto& v = *static_cast<std::vector<Color>*>(addr);
      if (index < 0) return lengthText(v.size());
      auto* p = pick(v);
      return p ? std::optional<std::string>(fmtColor(*p)) : std::nullopt;
    }
    case FieldKind::Bindings:
    case FieldKind::Custom:
      break;  // not read as text
  }
  return std::nullopt;
}

// Reads one property of o, which must not be null. nullopt means that the property is unknown or
// that o lacks the component it needs.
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
    // With both components present the SpriteRenderer wins over the Image. With neither the answer
    // is empty text, unlike most properties here, which give nullopt and so print "none".
    if (sr) return sr->sprite;
    if (img) return img->sprite;
    return std::string();
  }
  if (p == "spriteon") return sr ? std::optional(fmtBool(sr->enabled())) : std::nullopt;
  if (p == "order") {
    // The first component found in this sequence answers, so an object with both an Image and a
    // Text reports the Image's order.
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
  if (p == "state") {
    auto* a = o->get<Animator>();
    return a ? std::optional(a->state()) : std::nullopt;
  }
  if (p.starts_with("param.")) {
    // substr(6) drops "param." and leaves the parameter's name, which is read as an integer.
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
    // The Rect is only required to be there; the numbers come from the object's localPosition.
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

// Tries the fixed words first, then the "record." and "pref." prefixes, and only then fields and
// objects, so those names take precedence over a controller field spelled the same way.
std::string ScriptRunner::evaluate(const std::string& e, bool consume) {
  // Joins the entries with newlines and none at the end: a and b in the log become "log: a" and
  // "log: b" on two lines. No entries give empty text, not "none".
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
  if (e == "quit") return fmtBool(engine_.quitRequested());
  // With consume false the entries are not taken and the answer is empty, so such a call leaves
  // them for a later one. Ads and links work the same way.
  if (e == "log") return consume ? lines(engine_.log().take(), "log: ") : "";
  if (e == "ads") return consume ? lines(engine_.ads().take(), "ad: ") : "";
  if (e == "links") return consume ? lines(engine_.device().takeLinks(), "link: ") : "";
  if (e.starts_with("record.")) {
    auto v = GameManager::Instance().field(e.substr(7));
    return v ? *v : "none";
  }
  if (e.starts_with("pref.")) {
    auto v = engine_.prefs().get(e.substr(5));
    // A key that isn't stored reads "absent", which keeps it distinct from the "none" used
    // elsewhere.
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
  // A plain field without a property has already returned above, so when this holds a ':' is
  // present and the substr below stays in range.
  bool plainField = path.find('/') == std::string::npos && path[0] != '#' && path[0] != '@';
  if (plainField && e.substr(path.size() + 1) == "count") {
    // The length of an array field.
    auto v = fieldValue(path, nullptr);
    // "[3]" becomes "3". A field whose text isn't bracketed falls through to the object lookup,
    // where "count" is the number of children.
    if (v && v->size() > 2 && (*v)[0] == '[') return v->substr(1, v->size() - 2);
  }
  GameObject* o = object(e, &prop);
  if (!o) return "none";
  if (!hasProp) return o->name();
  auto v = property(o, prop);
  return v ? *v : "none";
}

}  // namespace bride
