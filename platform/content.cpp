// The scene loader. Scene files are parsed once with a fast JSON parser and
// kept; each load walks the parsed tree, builds the objects and fills the
// controllers, then resolves object links once every object exists. Templates
// ("use") let several scenes share one layout: a template's values may be
// {"param": NAME} placeholders filled from the using entry's "params".
#include "platform/content.h"

#include <simdjson.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/animation.h"
#include "platform/components.h"
#include "platform/controller.h"
#include "platform/engine.h"

namespace bride {

namespace dom = simdjson::dom;

struct ParsedFile {
  std::string path;     // on disk
  std::string display;  // in messages: relative to the content folder where it lies there
  dom::parser parser;
  dom::element root;
};

namespace {

// Where a value lies in its file, kept as a chain of stack frames so that
// nothing is formatted unless an error needs it.
struct Where {
  const Where* up = nullptr;
  std::string_view key;
  long index = -1;
  const ParsedFile* file = nullptr;  // set on the first frame of a file

  Where at(std::string_view k) const { return {this, k, -1, nullptr}; }
  Where at(std::size_t i) const { return {this, {}, static_cast<long>(i), nullptr}; }
  const ParsedFile* fileOf() const {
    for (const Where* w = this; w; w = w->up)
      if (w->file) return w->file;
    return nullptr;
  }
  std::string str() const {
    std::vector<const Where*> chain;
    for (const Where* w = this; w && !w->file; w = w->up) chain.push_back(w);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      out += '/';
      if ((*it)->index >= 0)
        out += std::to_string((*it)->index);
      else
        out += (*it)->key;
    }
    return out.empty() ? "/" : out;
  }
};

[[noreturn]] void fail(const Where& w, const std::string& what) {
  const ParsedFile* f = w.fileOf();
  throw ContentError(f ? f->display : "?", w.str(), what);
}

std::string_view typeName(dom::element_type t) {
  switch (t) {
    case dom::element_type::ARRAY:
      return "an array";
    case dom::element_type::OBJECT:
      return "an object";
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
      return "a number";
    case dom::element_type::STRING:
      return "a text";
    case dom::element_type::BOOL:
      return "true/false";
    case dom::element_type::NULL_VALUE:
      return "null";
  }
  return "?";
}

bool isNumber(dom::element e) {
  auto t = e.type();
  return t == dom::element_type::INT64 || t == dom::element_type::UINT64 ||
         t == dom::element_type::DOUBLE;
}

// Natural order: "Dress_2" before "Dress_10".
bool naturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t i2 = i, j2 = j;
      while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
      while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
      auto na = a.substr(i, i2 - i), nb = b.substr(j, j2 - j);
      while (na.size() > 1 && na[0] == '0') na.remove_prefix(1);
      while (nb.size() > 1 && nb[0] == '0') nb.remove_prefix(1);
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = i2;
      j = j2;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

std::vector<std::string> splitPath(std::string_view p) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t slash = p.find('/', start);
    if (slash == std::string_view::npos) slash = p.size();
    if (slash > start) out.emplace_back(p.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}

struct Ctx {
  const ParsedFile* file = nullptr;
  dom::object params;
  bool hasParams = false;
  const Ctx* outer = nullptr;       // where param values are written
  const Where* useWhere = nullptr;  // the "use" entry in the outer file
  GameObject* base = nullptr;       // relative object paths start here (null: scene root)
  // A template's own top objects, under the names the template gives them:
  // its links find these first, so two uses under one parent (or a renamed
  // use) each link within themselves.
  std::vector<std::pair<std::string, GameObject*>>* tops = nullptr;
  int depth = 0;
  // One copy of a repeated use ("each"): its entry's values come before the
  // use's params, and are read where the entry is written.
  dom::object entry;
  bool hasEntry = false;
  const Ctx* entryOuter = nullptr;
  const Where* entryWhere = nullptr;
};

// A value together with the context it must be read in (after following params).
struct Val {
  dom::element e;
  const Ctx* ctx;
  Where where;
};

// Thrown by a fast build whose deferred checks failed: build again with diagnose.
struct NeedsDiagnosis {};

class SceneBuilder {
 public:
  SceneBuilder(Engine& engine, Content& content, bool diagnose)
      : eng_(engine), content_(content), diagnose_(diagnose) {}

  std::vector<GameObject*> build(const ParsedFile& file, std::string_view expectName) {
    Ctx ctx;
    ctx.file = &file;
    Where top;
    top.file = &file;
    try {
      dom::object root;
      if (file.root.get_object().get(root)) fail(top, "a scene file holds one JSON object");
      for (auto [key, value] : root) {
        if (key == "scene") {
          std::string_view name;
          if (value.get_string().get(name)) fail(top.at("scene"), "must be a text");
          if (!expectName.empty() && name != expectName)
            fail(top.at("scene"), "names the scene \"" + std::string(name) +
                                      "\" but the file is for \"" + std::string(expectName) + "\"");
        } else if (key == "objects") {
          buildList(Val{value, &ctx, top.at("objects")}, nullptr);
        } else {
          fail(top.at(key), "unknown key \"" + std::string(key) +
                                "\" (a scene holds \"scene\" and \"objects\")");
        }
      }
      resolveLinks();
      checkBindings();
    } catch (...) {
      for (GameObject* r : roots_) eng_.objects().destroy(*r);
      throw;
    }
    return roots_;
  }

 private:
  // Where a deferred check came from. Formatting it costs more than the whole
  // check, so a normal build leaves it empty; when a deferred check fails the
  // scene is built again with diagnose on, to name the place.
  struct Location {
    std::string file, where;
  };
  Location located(const Where& w) const {
    if (!diagnose_) return {};
    return {w.fileOf()->display, w.str()};
  }
  [[noreturn]] void failLate(const Location& at, const std::string& what) const {
    if (!diagnose_) throw NeedsDiagnosis{};
    throw ContentError(at.file, at.where, what);
  }
  struct Fixup {
    ObjRef* ref;
    GameObject* base;
    const std::vector<std::pair<std::string, GameObject*>>* tops;
    std::string path;
    Location at;
  };
  struct BindingCheck {
    Binding* binding;
    GameObject* context;
    Location at;
  };
  struct TrackCheck {
    GameObject* animatorObj;
    std::vector<std::string> path;
    Location at;
  };

  // Follows {"param": NAME} placeholders to the value the template's user gave.
  Val resolve(Val v) {
    for (int guard = 0; guard < 32; ++guard) {
      dom::object o;
      if (v.e.get_object().get(o)) return v;
      dom::element pname;
      if (o["param"].get(pname)) return v;
      // Only {"param"} with an optional "default" is a placeholder; an
      // animator's transition has a "param" key of its own.
      for (auto [key, value] : o)
        if (key != "param" && key != "default") return v;
      std::string_view name;
      if (pname.get_string().get(name)) fail(v.where.at("param"), "must be a text");
      const Ctx* c = v.ctx;
      dom::element given;
      if (c->hasEntry && !c->entry[name].get(given)) {
        v = Val{given, c->entryOuter, Where{c->entryWhere, name, -1, nullptr}};
        continue;
      }
      if (c->hasParams && !c->params[name].get(given)) {
        // The value lives in the file that used the template, under its params.
        const Where* params = keep(Where{c->useWhere, "params", -1, nullptr});
        v = Val{given, c->outer, Where{params, name, -1, nullptr}};
        continue;
      }
      dom::element def;
      if (!o["default"].get(def)) {
        const Where* here = keep(v.where);
        v = Val{def, v.ctx, Where{here, "default", -1, nullptr}};
        continue;
      }
      fail(v.where, "template parameter \"" + std::string(name) + "\" is not given");
    }
    fail(v.where, "parameters refer to each other in a loop");
  }

  // Where-frames that must outlive the stack frame they were made in.
  const Where* keep(const Where& w) { return &wheres_.emplace_back(w); }

  void buildList(Val list, GameObject* parent) {
    list = resolve(list);
    dom::array arr;
    if (list.e.get_array().get(arr))
      fail(list.where,
           std::string("must be an array of objects, not ") + std::string(typeName(list.e.type())));
    std::size_t i = 0;
    for (dom::element item : arr) {
      Where w = list.where.at(i++);
      buildObject(Val{item, list.ctx, w}, parent);
    }
  }

  void buildObject(Val v, GameObject* parent) {
    v = resolve(v);
    dom::object o;
    if (v.e.get_object().get(o))
      fail(v.where, std::string("an object entry must be a JSON object, not ") +
                        std::string(typeName(v.e.type())));
    dom::element use;
    if (!o["use"].get(use)) return buildTemplate(v, o, parent);

    dom::element nameEl;
    if (o["name"].get(nameEl)) fail(v.where, "object has no \"name\"");
    std::string name = str(Val{nameEl, v.ctx, v.where.at("name")});
    if (name.empty() || name.find('/') != std::string::npos)
      fail(v.where.at("name"), "an object name must be non-empty and hold no '/'");
    GameObject& obj = eng_.objects().create(name, parent);
    if (!parent) roots_.push_back(&obj);
    if (v.ctx->tops && parent == v.ctx->base) v.ctx->tops->emplace_back(std::move(name), &obj);

    dom::element children, components;
    bool hasChildren = false, hasComponents = false;
    for (auto [key, value] : o) {
      Where w = v.where.at(key);
      Val kv{value, v.ctx, w};
      if (key == "name") continue;
      if (key == "children") {
        children = value;
        hasChildren = true;
      } else if (key == "components") {
        components = value;
        hasComponents = true;
      } else if (!applyTransformKey(obj, key, kv)) {
        fail(w, "unknown key \"" + std::string(key) +
                    "\" (an object holds name, active, pos, scale, rot, components, children)");
      }
    }
    if (hasComponents) {
      Val cv = resolve(Val{components, v.ctx, v.where.at("components")});
      dom::array arr;
      if (cv.e.get_array().get(arr)) fail(cv.where, "must be an array of components");
      std::size_t i = 0;
      for (dom::element c : arr) buildComponent(obj, Val{c, cv.ctx, cv.where.at(i++)});
    }
    if (hasChildren) buildList(Val{children, v.ctx, v.where.at("children")}, &obj);
  }

  bool applyTransformKey(GameObject& obj, std::string_view key, Val kv) {
    if (key == "active")
      obj.setActive(boolean(kv));
    else if (key == "pos")
      obj.localPosition = vec(kv, 0);
    else if (key == "scale")
      obj.localScale = vec(kv, 1);
    else if (key == "rot") {
      Val r = resolve(kv);
      obj.localRotation = isNumber(r.e) ? Vec3{0, 0, static_cast<float>(num(r))} : vec(r, 0);
    } else
      return false;
    return true;
  }

  void buildTemplate(Val v, dom::object o, GameObject* parent) {
    const Ctx& ctx = *v.ctx;
    if (ctx.depth > 16)
      fail(v.where, "templates nest more than 16 deep (a template using itself?)");
    std::string rel = str(Val{o["use"].value_unsafe(), v.ctx, v.where.at("use")});
    if (rel.find("..") != std::string::npos || rel.empty() || rel[0] == '/')
      fail(v.where.at("use"), "a template path is relative to the content folder and stays in it");
    std::string path = content_.dir() + "/" + rel;
    const ParsedFile* file;
    try {
      file = &content_.parse(path);
    } catch (const ContentError& e) {
      fail(v.where.at("use"), std::string("template cannot be read: ") + e.what());
    }
    dom::element each;
    if (o["each"].get(each)) return buildCopy(v, o, parent, *file, nullptr, 0, {});

    // A repeated use: one copy per entry of the list, each with its own
    // parameters, the i-th moved on by i times "step".
    Vec3 step;
    dom::element stepEl;
    if (!o["step"].get(stepEl)) step = vec(Val{stepEl, v.ctx, v.where.at("step")}, 0);
    Val list = resolve(Val{each, v.ctx, v.where.at("each")});
    dom::array entries;
    if (list.e.get_array().get(entries))
      fail(list.where, std::string("must be an array of parameter objects, not ") +
                           std::string(typeName(list.e.type())));
    std::size_t i = 0;
    for (dom::element item : entries) {
      Val entry = resolve(Val{item, list.ctx, list.where.at(i)});
      dom::object eo;
      if (entry.e.get_object().get(eo))
        fail(entry.where, std::string("an entry of \"each\" is an object of parameters, not ") +
                              std::string(typeName(entry.e.type())));
      Ctx copy;
      copy.entry = eo;
      copy.hasEntry = true;
      copy.entryOuter = entry.ctx;
      copy.entryWhere = keep(entry.where);
      buildCopy(v, o, parent, *file, &copy, i, step);
      ++i;
    }
  }

  // One copy of a template, placed where its use stands. `entry` carries the
  // copy's own parameters when the use repeats.
  void buildCopy(Val v, dom::object o, GameObject* parent, const ParsedFile& file, const Ctx* entry,
                 std::size_t index, Vec3 step) {
    Ctx inner;
    inner.file = &file;
    inner.outer = v.ctx;
    inner.useWhere = keep(v.where);
    inner.base = parent;
    inner.depth = v.ctx->depth + 1;
    inner.tops = &topLists_.emplace_back();
    if (entry) {
      inner.entry = entry->entry;
      inner.hasEntry = true;
      inner.entryOuter = entry->entryOuter;
      inner.entryWhere = entry->entryWhere;
    }
    dom::element params;
    if (!o["params"].get(params)) {
      Val pv = resolve(Val{params, v.ctx, v.where.at("params")});
      if (pv.e.get_object().get(inner.params)) fail(pv.where, "must be an object of parameters");
      if (pv.ctx != v.ctx) fail(pv.where, "params must be written out, not passed whole");
      inner.hasParams = true;
    }
    const Ctx* ic = &ctxs_.emplace_back(inner);

    Where top;
    top.file = &file;
    dom::object troot;
    if (file.root.get_object().get(troot)) fail(top, "a template file holds one JSON object");
    dom::element objs;
    if (troot["objects"].get(objs)) fail(top, "a template holds \"objects\"");
    for (auto [key, value] : troot)
      if (key != "objects" && key != "template")
        fail(top.at(key), "unknown key \"" + std::string(key) + "\" in a template");

    std::size_t before = parent ? parent->childCount() : roots_.size();
    buildList(Val{objs, ic, top.at("objects")}, parent);
    std::size_t after = parent ? parent->childCount() : roots_.size();

    // Overrides on the using entry apply to a single-object template's root.
    for (auto [key, value] : o) {
      if (key == "use" || key == "params" || key == "each" || key == "step") continue;
      Where w = v.where.at(key);
      if (after - before != 1) fail(w, "overrides need a template with exactly one top object");
      GameObject& made = parent ? parent->child(before) : *roots_[before];
      if (key == "name") {
        std::string n = str(Val{value, v.ctx, w});
        if (n.empty() || n.find('/') != std::string::npos)
          fail(w, "an object name must be non-empty and hold no '/'");
        made.setName(std::move(n));
      } else if (!applyTransformKey(made, key, Val{value, v.ctx, w})) {
        fail(w, "unknown key \"" + std::string(key) +
                    "\" (a template use holds use, params, each, step, name, active, pos, scale, "
                    "rot)");
      }
    }
    if (index > 0)
      for (std::size_t k = before; k < after; ++k) {
        GameObject& made = parent ? parent->child(k) : *roots_[k];
        made.localPosition = made.localPosition + step * static_cast<float>(index);
      }
  }

  // ---- values ----

  double num(Val v) {
    v = resolve(v);
    double d;
    if (!isNumber(v.e) || v.e.get_double().get(d))
      fail(v.where, std::string("must be a number, not ") + std::string(typeName(v.e.type())));
    return d;
  }
  int integer(Val v) {
    double d = num(v);
    if (d != static_cast<double>(static_cast<long long>(d)) || d > 2147483647.0 ||
        d < -2147483648.0)
      fail(v.where, "must be a whole number");
    return static_cast<int>(d);
  }
  bool boolean(Val v) {
    v = resolve(v);
    bool b;
    if (v.e.get_bool().get(b))
      fail(v.where, std::string("must be true or false, not ") + std::string(typeName(v.e.type())));
    return b;
  }
  std::string str(Val v) {
    v = resolve(v);
    std::string_view s;
    if (v.e.get_string().get(s))
      fail(v.where, std::string("must be a text, not ") + std::string(typeName(v.e.type())));
    return std::string(s);
  }
  Vec3 vec(Val v, float fill) {
    v = resolve(v);
    if (isNumber(v.e)) {
      float f = static_cast<float>(num(v));
      return {f, f, fill == 1 ? 1.f : 0.f};
    }
    dom::array a;
    if (v.e.get_array().get(a) || a.size() < 2 || a.size() > 3)
      fail(v.where, "must be an array of 2 or 3 numbers");
    float c[3] = {0, 0, fill};
    std::size_t i = 0;
    for (dom::element e : a) {
      c[i] = static_cast<float>(num(Val{e, v.ctx, v.where.at(i)}));
      ++i;
    }
    return {c[0], c[1], c[2]};
  }
  Color color(Val v) {
    v = resolve(v);
    std::string_view s;
    if (!v.e.get_string().get(s)) {
      auto hex = [&](std::size_t at) {
        return std::stoi(std::string(s.substr(at, 2)), nullptr, 16) / 255.f;
      };
      bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string_view::npos;
      if (!ok) fail(v.where, "a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1");
      return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
    }
    dom::array a;
    if (v.e.get_array().get(a) || a.size() < 3 || a.size() > 4)
      fail(v.where, "a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1");
    float c[4] = {1, 1, 1, 1};
    std::size_t i = 0;
    for (dom::element e : a) {
      c[i] = static_cast<float>(num(Val{e, v.ctx, v.where.at(i)}));
      ++i;
    }
    return {c[0], c[1], c[2], c[3]};
  }
  std::string sprite(Val v) {
    std::string s = str(v);
    if (!s.empty() && !content_.hasSprite(s))
      fail(resolve(v).where, "no sprite \"" + s + "\" in the sprite catalogue");
    return s;
  }
  std::string clip(Val v) {
    std::string s = str(v);
    if (!s.empty() && !content_.hasClip(s))
      fail(resolve(v).where, "no sound clip \"" + s + "\" in the sound catalogue");
    return s;
  }
  void link(ObjRef& ref, Val v, std::string_view label) {
    v = resolve(v);
    ref.setLabel(label);
    if (v.e.is_null()) return;
    std::string p = str(v);
    if (p.empty()) return;
    fixups_.push_back({&ref, v.ctx->base, v.ctx->tops, std::move(p), located(v.where)});
  }
  // A scroll view's content: the name of one of its object's children, found
  // once the children are built.
  void contentChild(ObjRef& ref, Val v, GameObject& obj) {
    v = resolve(v);
    ref.setLabel("content");
    std::string name = str(v);
    if (name.empty() || name == ".." || name.find('/') != std::string::npos)
      fail(v.where, "names one child of the scroll view's object");
    fixups_.push_back({&ref, &obj, nullptr, std::move(name), located(v.where)});
  }
  template <class F>
  void each(Val v, F&& f) {
    v = resolve(v);
    dom::array a;
    if (v.e.get_array().get(a))
      fail(v.where, std::string("must be an array, not ") + std::string(typeName(v.e.type())));
    std::size_t i = 0;
    for (dom::element e : a) {
      f(Val{e, v.ctx, v.where.at(i)}, i);
      ++i;
    }
  }
  std::size_t count(Val v) {
    v = resolve(v);
    dom::array a;
    if (v.e.get_array().get(a))
      fail(v.where, std::string("must be an array, not ") + std::string(typeName(v.e.type())));
    return a.size();
  }

  // ---- components ----

  void buildComponent(GameObject& obj, Val v) {
    v = resolve(v);
    dom::object o;
    if (v.e.get_object().get(o)) fail(v.where, "a component must be a JSON object");
    dom::element t;
    if (o["type"].get(t)) fail(v.where, "component has no \"type\"");
    std::string type = str(Val{t, v.ctx, v.where.at("type")});
    // Compared as a view: lengths first, so most types are passed over unread.
    const std::string_view kind = type;
    if (const ControllerType* ct = eng_.controllers().find(type))
      return buildController(obj, *ct, v, o);

    std::unique_ptr<Component> made;
    auto forEach = [&](auto&& onKey) {
      for (auto [key, value] : o) {
        if (key == "type") continue;
        Where w = v.where.at(key);
        Val kv{value, v.ctx, w};
        if (key == "enabled") {
          made->setEnabled(boolean(kv));
          continue;
        }
        if (!onKey(key, kv)) fail(w, "unknown field \"" + std::string(key) + "\" of " + type);
      }
    };
    if (kind == "SpriteRenderer") {
      auto c = std::make_unique<SpriteRenderer>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "sprite")
          p->sprite = sprite(kv);
        else if (k == "order")
          p->order = integer(kv);
        else if (k == "color")
          p->color = color(kv);
        else if (k == "flip")
          p->flipX = boolean(kv);
        else
          return false;
        return true;
      });
    } else if (kind == "MeshRenderer") {
      auto c = std::make_unique<MeshRenderer>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "order")
          p->order = integer(kv);
        else
          return false;
        return true;
      });
    } else if (kind == "Image") {
      auto c = std::make_unique<Image>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "sprite")
          p->sprite = sprite(kv);
        else if (k == "fill")
          p->fill = static_cast<float>(num(kv));
        else if (k == "color")
          p->color = color(kv);
        else if (k == "order")
          p->order = integer(kv);
        else
          return false;
        return true;
      });
    } else if (kind == "Button") {
      auto c = std::make_unique<Button>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "interactable")
          p->interactable = boolean(kv);
        else if (k == "onClick") {
          p->onClick.resize(count(kv));
          each(kv, [&](Val b, std::size_t i) { binding(p->onClick[i], b, &obj); });
        } else
          return false;
        return true;
      });
    } else if (kind == "Text") {
      auto c = std::make_unique<Text>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "text")
          p->text = str(kv);
        else if (k == "size")
          p->size = static_cast<float>(num(kv));
        else if (k == "color")
          p->color = color(kv);
        else if (k == "order")
          p->order = integer(kv);
        else
          return false;
        return true;
      });
    } else if (kind == "ScrollView") {
      auto c = std::make_unique<ScrollView>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "normalized")
          p->normalized = vec(kv, 0);
        else if (k == "horizontal")
          p->horizontal = boolean(kv);
        else if (k == "vertical")
          p->vertical = boolean(kv);
        else if (k == "content")
          contentChild(p->content, kv, obj);
        else if (k == "padding")
          p->padding = vec(kv, 0);
        else
          return false;
        return true;
      });
    } else if (kind == "Scrollbar") {
      auto c = std::make_unique<Scrollbar>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "value")
          p->value = static_cast<float>(num(kv));
        else
          return false;
        return true;
      });
    } else if (kind == "GridLayout") {
      auto c = std::make_unique<GridLayout>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "cell")
          p->cellSize = vec(kv, 0);
        else if (k == "spacing")
          p->spacing = vec(kv, 0);
        else if (k == "startAxis")
          p->startAxis = integer(kv);
        else if (k == "fixedCount")
          p->fixedCount = integer(kv);
        else
          return false;
        return true;
      });
    } else if (kind == "Rect" || kind == "BoxCollider") {
      Vec3* size;
      if (kind == "Rect") {
        auto c = std::make_unique<Rect>();
        size = &c->size;
        made = std::move(c);
      } else {
        auto c = std::make_unique<BoxCollider>();
        size = &c->size;
        made = std::move(c);
      }
      forEach([&](std::string_view k, Val kv) {
        if (k == "size")
          *size = vec(kv, 0);
        else
          return false;
        return true;
      });
    } else if (kind == "AudioSource") {
      auto c = std::make_unique<AudioSource>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "clip")
          p->clip = clip(kv);
        else if (k == "loop")
          p->loop = boolean(kv);
        else if (k == "ignorePause")
          p->ignorePause = boolean(kv);
        else if (k == "volume")
          p->volume = static_cast<float>(num(kv));
        else if (k == "playOnStart")
          p->playOnStart = boolean(kv);
        else
          return false;
        return true;
      });
    } else if (kind == "ParticleEffect") {
      auto c = std::make_unique<ParticleEffect>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "order")
          p->order = integer(kv);
        else if (k == "duration")
          p->duration = static_cast<float>(num(kv));
        else if (k == "loop")
          p->loop = boolean(kv);
        else if (k == "playOnStart")
          p->playOnStart = boolean(kv);
        else if (k == "shapeFrom")
          link(p->shapeFrom, kv, "shapeFrom");
        else if (k == "palette")
          p->palette = str(kv);
        else
          return false;
        return true;
      });
    } else if (kind == "TweenAnimation") {
      auto c = std::make_unique<TweenAnimation>();
      auto* p = c.get();
      made = std::move(c);
      bool hasId = false;
      forEach([&](std::string_view k, Val kv) {
        if (k == "id") {
          p->id = str(kv);
          hasId = true;
        } else if (k == "prop")
          tweenProp(*p, kv);
        else if (k == "to") {
          Val r = resolve(kv);
          p->tween.to = isNumber(r.e) ? Vec3{static_cast<float>(num(r)), 0, 0} : vec(r, 0);
        } else if (k == "duration")
          p->tween.duration = static_cast<float>(num(kv));
        else if (k == "delay")
          p->tween.delay = static_cast<float>(num(kv));
        else if (k == "ease")
          p->tween.ease = easing(kv);
        else if (k == "loops")
          p->tween.loops = integer(kv);
        else if (k == "loopType") {
          std::string lt = str(kv);
          if (lt == "restart")
            p->tween.loopType = LoopType::Restart;
          else if (lt == "yoyo")
            p->tween.loopType = LoopType::Yoyo;
          else
            fail(resolve(kv).where, "loopType is \"restart\" or \"yoyo\"");
        } else if (k == "autoplay")
          p->autoplay = boolean(kv);
        else
          return false;
        return true;
      });
      if (!hasId) fail(v.where, "a TweenAnimation needs an \"id\"");
    } else if (kind == "Animator") {
      auto c = std::make_unique<Animator>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "initial")
          p->initial = str(kv);
        else if (k == "params") {
          Val r = resolve(kv);
          dom::object po;
          if (r.e.get_object().get(po)) fail(r.where, "params is an object of integers");
          for (auto [pk, pv] : po)
            p->params[std::string(pk)] = integer(Val{pv, r.ctx, r.where.at(pk)});
        } else if (k == "states")
          animStates(*p, obj, kv);
        else if (k == "transitions") {
          p->transitions.resize(count(kv));
          each(kv, [&](Val t, std::size_t i) { transition(p->transitions[i], t); });
        } else
          return false;
        return true;
      });
      if (p->states.empty()) fail(v.where, "an Animator needs at least one state");
      if (p->initial.empty()) p->initial = p->states.front().name;
      auto has = [&](const std::string& n) {
        return std::any_of(p->states.begin(), p->states.end(),
                           [&](auto& s) { return s.name == n; });
      };
      if (!has(p->initial)) fail(v.where.at("initial"), "no state \"" + p->initial + "\"");
      for (auto& t : p->transitions)
        if (!has(t.to) || (!t.from.empty() && !has(t.from)))
          fail(v.where.at("transitions"), "a transition names a state that does not exist");
    } else if (kind == "InputField") {
      auto c = std::make_unique<InputField>();
      auto* p = c.get();
      made = std::move(c);
      forEach([&](std::string_view k, Val kv) {
        if (k == "text")
          p->text = str(kv);
        else if (k == "placeholder")
          p->placeholder = str(kv);
        else if (k == "limit") {
          p->characterLimit = integer(kv);
          if (p->characterLimit < 0) fail(resolve(kv).where, "a limit is 0 (none) or more");
        } else if (k == "size")
          p->size = static_cast<float>(num(kv));
        else if (k == "color")
          p->color = color(kv);
        else if (k == "order")
          p->order = integer(kv);
        else if (k == "onChange") {
          p->onChange.resize(count(kv));
          each(kv, [&](Val b, std::size_t i) { binding(p->onChange[i], b, &obj); });
        } else
          return false;
        return true;
      });
      p->text = plainText(p->text, p->characterLimit);
    } else {
      fail(v.where.at("type"), "unknown component or controller type \"" + type + "\"");
    }
    obj.attach(std::move(made));
  }

  Ease easing(Val kv) {
    std::string name = str(kv);
    auto e = easeFromName(name);
    if (!e) fail(resolve(kv).where, "unknown easing \"" + name + "\"");
    return *e;
  }

  void tweenProp(TweenAnimation& t, Val kv) {
    std::string p = str(kv);
    struct P {
      std::string_view name;
      TweenProp prop;
      std::uint8_t axes;
    };
    static constexpr P kProps[] = {
        {"move", TweenProp::Position, kXYZ},
        {"moveX", TweenProp::Position, kX},
        {"moveY", TweenProp::Position, kY},
        {"localMove", TweenProp::LocalPosition, kXYZ},
        {"localMoveX", TweenProp::LocalPosition, kX},
        {"localMoveY", TweenProp::LocalPosition, kY},
        {"scale", TweenProp::Scale, kXYZ},
        {"scaleX", TweenProp::Scale, kX},
        {"rotate", TweenProp::Rotation, kXYZ},
        {"fade", TweenProp::Alpha, kX},
        {"fill", TweenProp::Fill, kX},
    };
    for (const P& x : kProps)
      if (x.name == p) {
        t.tween.prop = x.prop;
        t.tween.axes = x.axes;
        return;
      }
    fail(resolve(kv).where, "unknown tween property \"" + p +
                                "\" (move, moveX, moveY, localMove, localMoveX, localMoveY, scale, "
                                "scaleX, rotate, fade, fill)");
  }

  void animStates(Animator& a, GameObject& obj, Val kv) {
    Val r = resolve(kv);
    dom::object so;
    if (r.e.get_object().get(so)) fail(r.where, "states is an object of named states");
    for (auto [name, sv] : so) {
      AnimState st;
      st.name = std::string(name);
      Val s = resolve(Val{sv, r.ctx, r.where.at(name)});
      dom::object o;
      if (s.e.get_object().get(o)) fail(s.where, "a state is an object");
      for (auto [key, value] : o) {
        Val kv2{value, s.ctx, s.where.at(key)};
        if (key == "length")
          st.length = static_cast<float>(num(kv2));
        else if (key == "loop")
          st.loop = boolean(kv2);
        else if (key == "tracks") {
          st.tracks.resize(count(kv2));
          each(kv2, [&](Val t, std::size_t i) { track(st.tracks[i], obj, t); });
        } else if (key == "events") {
          st.events.resize(count(kv2));
          each(kv2, [&](Val e, std::size_t i) { animEvent(st.events[i], obj, e); });
        } else
          fail(kv2.where, "unknown key \"" + std::string(key) +
                              "\" of a state (length, loop, tracks, events)");
      }
      std::stable_sort(st.events.begin(), st.events.end(),
                       [](const AnimEvent& x, const AnimEvent& y) { return x.time < y.time; });
      a.states.push_back(std::move(st));
    }
  }

  void track(AnimTrack& t, GameObject& obj, Val v) {
    v = resolve(v);
    dom::object o;
    if (v.e.get_object().get(o)) fail(v.where, "a track is an object");
    bool hasProp = false;
    for (auto [key, value] : o) {
      Val kv{value, v.ctx, v.where.at(key)};
      if (key == "path")
        t.path = splitPath(str(kv));
      else if (key == "prop") {
        std::string p = str(kv);
        if (p == "lpos")
          t.prop = AnimTrack::Prop::LocalPosition;
        else if (p == "scale")
          t.prop = AnimTrack::Prop::Scale;
        else if (p == "rot")
          t.prop = AnimTrack::Prop::Rotation;
        else if (p == "alpha")
          t.prop = AnimTrack::Prop::Alpha;
        else if (p == "active")
          t.prop = AnimTrack::Prop::Active;
        else if (p == "sprite")
          t.prop = AnimTrack::Prop::Sprite;
        else
          fail(kv.where, "a track's prop is lpos, scale, rot, alpha, active or sprite");
        hasProp = true;
      } else if (key == "keys") {
        if (!hasProp) fail(kv.where, "write a track's \"prop\" before its \"keys\"");
        each(kv, [&](Val k, std::size_t) {
          // [time, value...]: a vector for lpos/scale/rot, a number for alpha and
          // active (0/1), a sprite path for sprite.
          Val kr = resolve(k);
          dom::array a;
          if (kr.e.get_array().get(a) || a.size() < 2) fail(kr.where, "a key is [time, value...]");
          std::vector<dom::element> parts(a.begin(), a.end());
          float time = static_cast<float>(num(Val{parts[0], kr.ctx, kr.where.at(std::size_t{0})}));
          if (!t.times.empty() && time < t.times.back())
            fail(kr.where, "keys must be in time order");
          t.times.push_back(time);
          if (t.prop == AnimTrack::Prop::Sprite) {
            t.sprites.push_back(sprite(Val{parts[1], kr.ctx, kr.where.at(std::size_t{1})}));
            t.values.push_back({});
          } else {
            float c[3] = {0, 0, 0};
            for (std::size_t i = 1; i < parts.size() && i <= 3; ++i)
              c[i - 1] = static_cast<float>(num(Val{parts[i], kr.ctx, kr.where.at(i)}));
            t.values.push_back({c[0], c[1], c[2]});
          }
        });
      } else
        fail(kv.where, "unknown key \"" + std::string(key) + "\" of a track (path, prop, keys)");
    }
    if (t.times.empty()) fail(v.where, "a track needs keys");
    tracks_.push_back({&obj, t.path, located(v.where)});
  }

  void animEvent(AnimEvent& e, GameObject& obj, Val v) {
    v = resolve(v);
    dom::object o;
    if (v.e.get_object().get(o)) fail(v.where, "an event is {\"time\": T, \"call\": ...}");
    dom::element t;
    if (o["time"].get(t)) fail(v.where, "an event needs a \"time\"");
    e.time = static_cast<float>(num(Val{t, v.ctx, v.where.at("time")}));
    binding(e.call, v, &obj, /*allowTime=*/true);
  }

  void transition(AnimTransition& t, Val v) {
    v = resolve(v);
    dom::object o;
    if (v.e.get_object().get(o)) fail(v.where, "a transition is an object");
    for (auto [key, value] : o) {
      Val kv{value, v.ctx, v.where.at(key)};
      if (key == "from")
        t.from = str(kv);
      else if (key == "param")
        t.param = str(kv);
      else if (key == "equals")
        t.equals = integer(kv);
      else if (key == "to")
        t.to = str(kv);
      else
        fail(kv.where,
             "unknown key \"" + std::string(key) + "\" of a transition (from, param, equals, to)");
    }
    if (t.param.empty() || t.to.empty()) fail(v.where, "a transition needs \"param\" and \"to\"");
  }

  // "Type.Handler", or {"call": "Type.Handler", "on": PATH, "args": [...]}.
  void binding(Binding& b, Val v, GameObject* context, bool allowTime = false) {
    v = resolve(v);
    std::string call;
    dom::object o;
    bool isObj = !v.e.get_object().get(o);
    Where callWhere = v.where;
    if (!isObj) {
      call = str(v);
    } else {
      dom::element c;
      if (o["call"].get(c)) fail(v.where, "a binding needs \"call\": \"Type.Handler\"");
      callWhere = v.where.at("call");
      call = str(Val{c, v.ctx, callWhere});
      for (auto [key, value] : o) {
        Val kv{value, v.ctx, v.where.at(key)};
        if (key == "call" || (allowTime && key == "time")) continue;
        if (key == "on")
          link(b.target, kv, "on");
        else if (key == "args") {
          b.args.resize(count(kv));
          each(kv, [&](Val a, std::size_t i) { arg(b.args[i], a); });
        } else
          fail(kv.where, "unknown key \"" + std::string(key) + "\" of a binding (call, on, args)");
      }
    }
    auto dot = call.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
      fail(callWhere, "a binding names \"Type.Handler\", got \"" + call + "\"");
    b.type = call.substr(0, dot);
    b.handler = call.substr(dot + 1);
    const ControllerType* ct = eng_.controllers().find(b.type);
    if (!ct) fail(callWhere, "unknown controller type \"" + b.type + "\"");
    const HandlerDesc* h = ct->handler(b.handler, b.args.size());
    if (!h) fail(callWhere, b.type + " has no handler \"" + b.handler + "\"");
    if (h->arity != b.args.size())
      fail(callWhere, b.type + "." + b.handler + " takes " + std::to_string(h->arity) +
                          " argument(s), the binding gives " + std::to_string(b.args.size()));
    Location loc = located(v.where);
    if (diagnose_) b.where = loc.file + " at " + loc.where;
    bindings_.push_back({&b, context, std::move(loc)});
  }

  // Fills one argument slot; an object argument is linked in place once every
  // object exists (the argument vector is sized before it is filled).
  void arg(Value& out, Val v) {
    v = resolve(v);
    if (isNumber(v.e)) {
      out = num(v);
      return;
    }
    bool b;
    if (!v.e.get_bool().get(b)) {
      out = b;
      return;
    }
    std::string_view s;
    if (!v.e.get_string().get(s)) {
      out = std::string(s);
      return;
    }
    dom::object o;
    dom::element p;
    if (!v.e.get_object().get(o) && !o["object"].get(p)) {
      out = ObjRef{};
      link(std::get<ObjRef>(out), Val{p, v.ctx, v.where.at("object")}, "argument");
      return;
    }
    fail(v.where, "an argument is a number, a text, true/false or {\"object\": PATH}");
  }

  void buildController(GameObject& obj, const ControllerType& ct, Val v, dom::object o) {
    std::unique_ptr<Controller> c = ct.make();
    Controller& ref = *c;
    for (auto [key, value] : o) {
      if (key == "type") continue;
      Where w = v.where.at(key);
      Val kv{value, v.ctx, w};
      if (key == "enabled") {
        ref.setEnabled(boolean(kv));
        continue;
      }
      const FieldDesc* f = ct.field(key);
      if (!f) fail(w, ct.name + " has no field \"" + std::string(key) + "\"");
      void* addr = f->addr(ref);
      switch (f->kind) {
        case FieldKind::Int:
          *static_cast<int*>(addr) = integer(kv);
          break;
        case FieldKind::Float:
          *static_cast<float*>(addr) = static_cast<float>(num(kv));
          break;
        case FieldKind::Bool:
          *static_cast<bool*>(addr) = boolean(kv);
          break;
        case FieldKind::String:
          *static_cast<std::string*>(addr) = str(kv);
          break;
        case FieldKind::Sprite:
          *static_cast<std::string*>(addr) = sprite(kv);
          break;
        case FieldKind::Object:
          link(*static_cast<ObjRef*>(addr), kv, f->name);
          break;
        case FieldKind::Vec3:
          *static_cast<Vec3*>(addr) = vec(kv, 0);
          break;
        case FieldKind::IntArray: {
          auto& out = *static_cast<std::vector<int>*>(addr);
          out.resize(count(kv));
          each(kv, [&](Val e, std::size_t i) { out[i] = integer(e); });
          break;
        }
        case FieldKind::FloatArray: {
          auto& out = *static_cast<std::vector<float>*>(addr);
          out.resize(count(kv));
          each(kv, [&](Val e, std::size_t i) { out[i] = static_cast<float>(num(e)); });
          break;
        }
        case FieldKind::StringArray: {
          auto& out = *static_cast<std::vector<std::string>*>(addr);
          out.resize(count(kv));
          each(kv, [&](Val e, std::size_t i) { out[i] = str(e); });
          break;
        }
        case FieldKind::SpriteArray: {
          auto& out = *static_cast<std::vector<std::string>*>(addr);
          out.resize(count(kv));
          each(kv, [&](Val e, std::size_t i) { out[i] = sprite(e); });
          break;
        }
        case FieldKind::ObjectArray: {
          auto& out = *static_cast<std::vector<ObjRef>*>(addr);
          out.resize(count(kv));
          each(kv, [&](Val e, std::size_t i) { link(out[i], e, f->name); });
          break;
        }
        case FieldKind::ColorArray: {
          auto& out = *static_cast<std::vector<Color>*>(addr);
          out.resize(count(kv));
          each(kv, [&](Val e, std::size_t i) { out[i] = color(e); });
          break;
        }
      }
    }
    obj.attach(std::move(c));
  }

  // ---- after the tree exists ----

  GameObject* follow(GameObject* base, const std::vector<std::pair<std::string, GameObject*>>* tops,
                     const std::string& path) {
    bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts = splitPath(path);
    GameObject* at = absolute ? nullptr : base;
    std::size_t i = 0;
    if (!absolute && tops && !parts.empty() && parts[0] != "..") {
      for (const auto& [name, obj] : *tops)
        if (name == parts[0]) {
          at = obj;
          i = 1;
          break;
        }
    }
    if (i == 0 && !at && !parts.empty() && parts[0] != "..") {
      // First step from the scene root: the new scene's roots, then kept objects.
      for (GameObject* r : roots_)
        if (r->name() == parts[0]) {
          at = r;
          break;
        }
      if (!at)
        for (GameObject* r : eng_.objects().roots())
          if (r->keptAcrossLoads() && r->name() == parts[0]) {
            at = r;
            break;
          }
      if (!at) return nullptr;
      i = 1;
    }
    for (; i < parts.size(); ++i) {
      if (!at) return nullptr;
      at = parts[i] == ".." ? at->parent() : childNamed(at, parts[i]);
    }
    return at;
  }

  // First child of that name. Item strips hold hundreds of siblings and every
  // item links into them, so large families get an index.
  GameObject* childNamed(GameObject* parent, std::string_view name) {
    if (parent->childCount() < 16) return parent->findChild(name);
    auto [it, fresh] = childIndex_.try_emplace(parent);
    if (fresh)
      for (GameObject* c : parent->children()) it->second.try_emplace(c->name(), c);
    auto found = it->second.find(name);
    return found == it->second.end() ? nullptr : found->second;
  }

  void resolveLinks() {
    for (const Fixup& f : fixups_) {
      GameObject* target = follow(f.base, f.tops, f.path);
      if (!target) failLate(f.at, "no object at path \"" + f.path + "\"");
      std::string_view label = f.ref->label();
      *f.ref = ObjRef(target);
      f.ref->setLabel(label);
    }
    for (const TrackCheck& t : tracks_) {
      GameObject* at = t.animatorObj;
      for (const auto& p : t.path) {
        at = p == ".." ? at->parent() : at->findChild(p);
        if (!at) break;
      }
      if (!at) failLate(t.at, "the track's path names no object under the animator");
    }
  }

  void checkBindings() {
    auto hasType = [&](const std::string& type, GameObject* under) {
      std::vector<GameObject*> stack(under ? std::vector<GameObject*>{under} : roots_);
      if (!under)
        for (GameObject* r : eng_.objects().roots())
          if (r->keptAcrossLoads()) stack.push_back(r);
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->getByTypeName(type)) return true;
        if (under) break;
        for (GameObject* c : o->children()) stack.push_back(c);
      }
      return false;
    };
    // Item strips bind hundreds of buttons to a few types: walk the scene once
    // per type, not once per binding.
    std::unordered_map<std::string_view, bool> inScene;
    auto sceneHas = [&](const std::string& type) {
      auto [it, fresh] = inScene.try_emplace(type, false);
      if (fresh) it->second = hasType(type, nullptr);
      return it->second;
    };
    for (const auto& bc : bindings_) {
      GameObject* on = bc.binding->target.get();
      if (on && !hasType(bc.binding->type, on))
        failLate(bc.at, "the object \"" + on->name() + "\" carries no " + bc.binding->type);
      if (!on && !sceneHas(bc.binding->type))
        failLate(bc.at, "the scene has no " + bc.binding->type + " for this binding to call");
    }
  }

  Engine& eng_;
  Content& content_;
  bool diagnose_;
  std::unordered_map<const GameObject*, std::unordered_map<std::string_view, GameObject*>>
      childIndex_;
  std::vector<GameObject*> roots_;
  std::vector<Fixup> fixups_;
  std::vector<BindingCheck> bindings_;
  std::vector<TrackCheck> tracks_;
  // Deques: what they hold is pointed at while they grow.
  std::deque<Where> wheres_;
  std::deque<Ctx> ctxs_;
  std::deque<std::vector<std::pair<std::string, GameObject*>>> topLists_;
};

// Malformed JSON: ask the slower, chattier parser where exactly it breaks.
std::string locateSyntaxError(const std::string& text) {
  try {
    nlohmann::json parsed = nlohmann::json::parse(text);
    (void)parsed;
  } catch (const nlohmann::json::parse_error& e) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    return "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(col);
  } catch (...) {
  }
  return "malformed JSON";
}

nlohmann::json readJsonFile(const std::string& path, const std::string& display) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(display, "", "cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return nlohmann::json::parse(ss.str());
  } catch (const nlohmann::json::parse_error&) {
    throw ContentError(display, "", locateSyntaxError(ss.str()));
  }
}

// Reads a whole file with the spare room after its end that the fast parser
// wants, so it parses in place.
bool readPadded(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const auto end = in.tellg();
  if (end < 0) return false;
  auto size = static_cast<std::size_t>(end);
  out.reserve(size + simdjson::SIMDJSON_PADDING);
  out.resize(size);
  in.seekg(0);
  return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(size)));
}

}  // namespace

Content::Content(std::string dir) : dir_(std::move(dir)) {
  loadCatalogues();
}
Content::~Content() = default;

void Content::loadCatalogues() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path spritesDir = fs::path(dir_) / "sprites";
  if (fs::is_directory(spritesDir, ec)) {
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(spritesDir, ec))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // Checked whole here, but kept as text and only parsed for drawing: a
    // headless run draws none, and every launch pays this.
    dom::parser parser;
    sprites_.reserve(2048);
    for (const auto& f : files) {
      std::string display = "sprites/" + f.filename().string();
      std::string text;
      if (!readPadded(f.string(), text)) throw ContentError(display, "", "cannot be read");
      dom::element root;
      if (parser.parse(text).get(root)) throw ContentError(display, "", locateSyntaxError(text));
      dom::object catalogue;
      if (root["sprites"].get(catalogue))
        throw ContentError(display, "/", "a sprite catalogue holds {\"sprites\": {PATH: {...}}}");
      auto fileIndex = static_cast<std::uint32_t>(catalogueTexts_.size());
      for (auto [key, desc] : catalogue) {
        if (desc.type() != dom::element_type::OBJECT)
          throw ContentError(display, "/sprites/" + std::string(key),
                             "a sprite descriptor is an object");
        auto [it, fresh] = sprites_.try_emplace(std::string(key), fileIndex);
        if (!fresh)
          throw ContentError(display, "/sprites/" + it->first,
                             "sprite \"" + it->first + "\" is listed twice");
      }
      catalogueTexts_.push_back(std::move(text));
    }
    catalogueJson_.resize(catalogueTexts_.size());
  }
  fs::path sounds = fs::path(dir_) / "sounds.json";
  if (fs::exists(sounds, ec)) {
    nlohmann::json j = readJsonFile(sounds.string(), "sounds.json");
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_object())
      throw ContentError("sounds.json", "/",
                         "the sound catalogue holds {\"clips\": {NAME: {...}}}");
    for (auto& [name, desc] : j["clips"].items()) {
      if (!desc.is_object() || !desc.contains("length") || !desc["length"].is_number())
        throw ContentError("sounds.json", "/clips/" + name, "a clip needs a \"length\" in seconds");
      clips_[name] = desc;
    }
  }
  cataloguesLoaded_ = true;
}

bool Content::hasSprite(std::string_view path) const {
  return sprites_.count(path) != 0;
}

const nlohmann::json* Content::spriteDescriptor(std::string_view path) const {
  auto it = sprites_.find(path);
  if (it == sprites_.end()) return nullptr;
  auto& parsed = catalogueJson_[it->second];
  // The text was checked at start-up, so it parses.
  if (!parsed)
    parsed = std::make_unique<nlohmann::json>(nlohmann::json::parse(catalogueTexts_[it->second]));
  const nlohmann::json& sprites = (*parsed)["sprites"];
  auto found = sprites.find(it->first);
  return found == sprites.end() ? nullptr : &*found;
}

std::vector<std::string> Content::spritesIn(std::string_view folder) const {
  std::vector<std::string> out;
  for (const auto& [name, file] : sprites_)
    if (std::string_view(name).starts_with(folder) &&
        std::string_view(name).substr(folder.size()).find('/') == std::string_view::npos)
      out.push_back(name);
  // Names the natural order holds equal ("a2", "a02") keep their text order.
  std::sort(out.begin(), out.end());
  std::stable_sort(out.begin(), out.end(), naturalLess);
  return out;
}

bool Content::hasClip(std::string_view clip) const {
  return clips_.count(clip) != 0;
}

std::string Content::scenePath(std::string_view scene) const {
  return dir_ + "/scenes/" + std::string(scene) + ".json";
}

bool Content::hasScene(std::string_view scene) const {
  std::error_code ec;
  return !scene.empty() && scene.find('/') == std::string_view::npos &&
         std::filesystem::exists(scenePath(scene), ec);
}

const ParsedFile& Content::parse(const std::string& path) {
  auto it = files_.find(path);
  if (it != files_.end()) return *it->second;
  auto f = std::make_unique<ParsedFile>();
  f->path = path;
  f->display = path.starts_with(dir_ + "/") ? path.substr(dir_.size() + 1) : path;
  auto err = f->parser.load(path).get(f->root);
  if (err == simdjson::IO_ERROR) throw ContentError(f->display, "", "cannot be read");
  if (err) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    throw ContentError(f->display, "", locateSyntaxError(ss.str()));
  }
  const ParsedFile& ref = *f;
  files_[path] = std::move(f);
  return ref;
}

std::vector<GameObject*> Content::buildScene(Engine& engine, std::string_view scene) {
  if (!hasScene(scene))
    throw ContentError("scenes/" + std::string(scene) + ".json", "", "no such scene");
  const ParsedFile& f = parse(scenePath(scene));
  try {
    return SceneBuilder(engine, *this, false).build(f, scene);
  } catch (const NeedsDiagnosis&) {
    return SceneBuilder(engine, *this, true).build(f, scene);
  }
}

std::vector<GameObject*> Content::buildSceneFile(Engine& engine, const std::string& path) {
  const ParsedFile& f = parse(path);
  try {
    return SceneBuilder(engine, *this, false).build(f, {});
  } catch (const NeedsDiagnosis&) {
    return SceneBuilder(engine, *this, true).build(f, {});
  }
}

}  // namespace bride
