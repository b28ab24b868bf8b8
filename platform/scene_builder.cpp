// The scene loader's walk over a parsed file. Files are parsed once with a
// fast JSON parser and kept. Templates ("use") let several scenes share one
// layout: a template's values may be {"param": NAME} placeholders filled from
// the using entry's "params" (or, for a repeated use, from its "each" entry).
// Components and controllers are filled through their field tables; the
// values a table's readers see are SceneValues, their placeholders followed.
#include "platform/scene_builder.h"

#include <simdjson.h>

#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/component_types.h"
#include "platform/content.h"
#include "platform/controller.h"
#include "platform/engine.h"
#include "platform/scene_value.h"

namespace bride {

namespace dom = simdjson::dom;

namespace {

struct ParsedFile {
  std::string display;  // in messages: relative to the content folder where it lies there
  dom::parser parser;
  dom::element root;
};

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

SceneValue::Type typeOf(dom::element e) {
  switch (e.type()) {
    case dom::element_type::ARRAY:
      return SceneValue::Type::Array;
    case dom::element_type::OBJECT:
      return SceneValue::Type::Object;
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
      return SceneValue::Type::Number;
    case dom::element_type::STRING:
      return SceneValue::Type::Text;
    case dom::element_type::BOOL:
      return SceneValue::Type::Flag;
    case dom::element_type::NULL_VALUE:
      break;
  }
  return SceneValue::Type::Null;
}

std::string_view typeName(SceneValue::Type t) {
  switch (t) {
    case SceneValue::Type::Array:
      return "an array";
    case SceneValue::Type::Object:
      return "an object";
    case SceneValue::Type::Number:
      return "a number";
    case SceneValue::Type::Text:
      return "a text";
    case SceneValue::Type::Flag:
      return "true/false";
    case SceneValue::Type::Null:
      return "null";
  }
  return "?";
}

std::string typeName(dom::element e) {
  return std::string(typeName(typeOf(e)));
}

bool isNumber(dom::element e) {
  return typeOf(e) == SceneValue::Type::Number;
}

class Build;

// How the values of one file (or one copy of a template) are read.
struct Ctx {
  Build* build = nullptr;
  dom::object params;
  bool hasParams = false;
  const Ctx* outer = nullptr;       // where param values are written
  const Where* useWhere = nullptr;  // the "use" entry in the outer file
  GameObject* base = nullptr;       // relative object paths start here (null: scene root)
  TopObjects* tops = nullptr;
  int depth = 0;
  // One copy of a repeated use ("each"): its entry's values come before the
  // use's params, and are read where the entry is written.
  dom::object entry;
  bool hasEntry = false;
  const Ctx* entryOuter = nullptr;
  const Where* entryWhere = nullptr;
};

}  // namespace

// A value together with the context it must be read in.
struct SceneVal {
  dom::element e;
  const Ctx* ctx;
  Where where;
  static SceneValue wrap(const SceneVal& v) { return SceneValue(v); }
};

namespace {

using Val = SceneVal;

// {"param": NAME} with an optional "default", and nothing else: an object
// that holds other keys as well (an animator transition's "param") is a value.
bool placeholder(dom::object o, dom::element& name, dom::element& def, bool& hasDefault) {
  std::size_t n = o.size();
  if (n == 0 || n > 2) return false;
  bool hasName = false;
  hasDefault = false;
  for (auto [key, value] : o) {
    if (key == "param") {
      name = value;
      hasName = true;
    } else if (key == "default") {
      def = value;
      hasDefault = true;
    } else {
      return false;
    }
  }
  return hasName;
}

class Build {
 public:
  Build(Engine& engine, Content& content, std::function<const ParsedFile&(const std::string&)> open,
        bool diagnose)
      : eng_(engine), content_(content), open_(std::move(open)), links_(engine, diagnose, roots_) {}

  std::vector<GameObject*> run(const ParsedFile& file, std::string_view expectName) {
    Ctx& ctx = ctxs_.emplace_back();
    ctx.build = this;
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
      links_.finish();
    } catch (...) {
      for (GameObject* r : roots_) eng_.objects().destroy(*r);
      throw;
    }
    return roots_;
  }

  bool diagnosing() const { return links_.diagnosing(); }

  // Follows {"param": NAME} placeholders to the value the template's user gave.
  Val resolve(Val v) {
    for (int guard = 0; guard < 32; ++guard) {
      dom::object o;
      if (v.e.get_object().get(o)) return v;
      dom::element pname, def;
      bool hasDefault;
      if (!placeholder(o, pname, def, hasDefault)) return v;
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
      if (hasDefault) {
        const Where* here = keep(v.where);
        v = Val{def, v.ctx, Where{here, "default", -1, nullptr}};
        continue;
      }
      fail(v.where, "template parameter \"" + std::string(name) + "\" is not given");
    }
    fail(v.where, "parameters refer to each other in a loop");
  }

 private:
  // Where-frames that must outlive the stack frame they were made in.
  const Where* keep(const Where& w) { return &wheres_.emplace_back(w); }

  double num(Val v) { return Val::wrap(resolve(v)).number(); }
  bool boolean(Val v) { return Val::wrap(resolve(v)).flag(); }
  std::string str(Val v) { return Val::wrap(resolve(v)).string(); }
  Vec3 vec(Val v, float fill) { return Val::wrap(resolve(v)).vector(fill); }

  void buildList(Val list, GameObject* parent) {
    list = resolve(list);
    dom::array arr;
    if (list.e.get_array().get(arr))
      fail(list.where, "must be an array of objects, not " + typeName(list.e));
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
      fail(v.where, "an object entry must be a JSON object, not " + typeName(v.e));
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
    const ParsedFile* file;
    try {
      file = &open_(content_.dir() + "/" + rel);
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
      fail(list.where, "must be an array of parameter objects, not " + typeName(list.e));
    std::size_t i = 0;
    for (dom::element item : entries) {
      Val entry = resolve(Val{item, list.ctx, list.where.at(i)});
      dom::object eo;
      if (entry.e.get_object().get(eo))
        fail(entry.where,
             "an entry of \"each\" is an object of parameters, not " + typeName(entry.e));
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
    inner.build = this;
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

  // A component or controller, each field read through its type's table.
  void buildComponent(GameObject& obj, Val v) {
    v = resolve(v);
    dom::object o;
    if (v.e.get_object().get(o)) fail(v.where, "a component must be a JSON object");
    dom::element t;
    if (o["type"].get(t)) fail(v.where, "component has no \"type\"");
    Val typeVal = resolve(Val{t, v.ctx, v.where.at("type")});
    const std::string_view type = Val::wrap(typeVal).text();
    std::unique_ptr<Component> made;
    const std::vector<FieldDesc>* fields;
    const ComponentType* builtIn = nullptr;
    const ControllerType* ct = eng_.controllers().find(type);
    if (ct) {
      made = ct->make();
      fields = &ct->fields;
    } else if ((builtIn = builtInComponents().find(type))) {
      made = builtIn->make();
      fields = &builtIn->fields;
    } else {
      fail(v.where.at("type"),
           "unknown component or controller type \"" + std::string(type) + "\"");
    }
    FieldContext cx{eng_, content_, links_, obj};
    for (auto [key, value] : o) {
      if (key == "type") continue;
      Where w = v.where.at(key);
      Val kv{value, v.ctx, w};
      if (key == "enabled") {
        made->setEnabled(boolean(kv));
        continue;
      }
      const FieldDesc* f = findField(*fields, key);
      if (!f)
        fail(w, ct ? ct->name + " has no field \"" + std::string(key) + "\""
                   : "unknown field \"" + std::string(key) + "\" of " + std::string(type));
      Val r = resolve(kv);
      readField(*f, f->addr(*made), Val::wrap(r), cx);
    }
    if (builtIn && builtIn->finish) builtIn->finish(*made, Val::wrap(v), cx);
    obj.attach(std::move(made));
  }

  Engine& eng_;
  Content& content_;
  std::function<const ParsedFile&(const std::string&)> open_;
  std::vector<GameObject*> roots_;
  SceneLinks links_;
  // Deques: what they hold is pointed at while they grow.
  std::deque<Where> wheres_;
  std::deque<Ctx> ctxs_;
  std::deque<TopObjects> topLists_;
};

}  // namespace

// ---- SceneValue: the reads a field's reader makes ----

SceneValue::Type SceneValue::type() const {
  return typeOf(v_->e);
}

std::string_view SceneValue::typeName() const {
  return bride::typeName(type());
}

double SceneValue::number() const {
  double d;
  if (!isNumber() || v_->e.get_double().get(d))
    fail("must be a number, not " + std::string(typeName()));
  return d;
}

bool SceneValue::flag() const {
  bool b;
  if (v_->e.get_bool().get(b)) fail("must be true or false, not " + std::string(typeName()));
  return b;
}

std::string_view SceneValue::text() const {
  std::string_view s;
  if (v_->e.get_string().get(s)) fail("must be a text, not " + std::string(typeName()));
  return s;
}

std::size_t SceneValue::count() const {
  dom::array a;
  if (v_->e.get_array().get(a)) fail("must be an array, not " + std::string(typeName()));
  return a.size();
}

void SceneValue::each(FunctionRef<void(const SceneValue&, std::size_t)> f) const {
  dom::array a;
  if (v_->e.get_array().get(a)) fail("must be an array, not " + std::string(typeName()));
  std::size_t i = 0;
  for (dom::element e : a) {
    Val r = v_->ctx->build->resolve(Val{e, v_->ctx, v_->where.at(i)});
    f(SceneValue(r), i);
    ++i;
  }
}

bool SceneValue::members(FunctionRef<void(std::string_view, const SceneValue&)> f) const {
  dom::object o;
  if (v_->e.get_object().get(o)) return false;
  for (auto [key, value] : o) {
    Val r = v_->ctx->build->resolve(Val{value, v_->ctx, v_->where.at(key)});
    f(key, SceneValue(r));
  }
  return true;
}

bool SceneValue::member(std::string_view key, FunctionRef<void(const SceneValue&)> f) const {
  dom::object o;
  dom::element e;
  if (v_->e.get_object().get(o) || o[key].get(e)) return false;
  Val r = v_->ctx->build->resolve(Val{e, v_->ctx, v_->where.at(key)});
  f(SceneValue(r));
  return true;
}

bool SceneValue::has(std::string_view key) const {
  dom::object o;
  dom::element e;
  return !v_->e.get_object().get(o) && !o[key].get(e);
}

void SceneValue::fail(const std::string& what) const {
  bride::fail(v_->where, what);
}

void SceneValue::failAt(std::string_view key, const std::string& what) const {
  bride::fail(v_->where.at(key), what);
}

SceneLocation SceneValue::location() const {
  if (!v_->ctx->build->diagnosing()) return {};
  return {v_->where.fileOf()->display, v_->where.str()};
}

LinkScope SceneValue::scope() const {
  return {v_->ctx->base, v_->ctx->tops};
}

// ---- the builder ----

struct SceneBuilder::Files {
  std::map<std::string, std::unique_ptr<ParsedFile>, std::less<>> byPath;
};

SceneBuilder::SceneBuilder(Content& content)
    : content_(content), files_(std::make_unique<Files>()) {}
SceneBuilder::~SceneBuilder() = default;

std::vector<GameObject*> SceneBuilder::build(Engine& engine, const std::string& path,
                                             std::string_view expectName) {
  auto open = [this](const std::string& p) -> const ParsedFile& {
    auto it = files_->byPath.find(p);
    if (it != files_->byPath.end()) return *it->second;
    auto f = std::make_unique<ParsedFile>();
    const std::string& dir = content_.dir();
    f->display = p.starts_with(dir + "/") ? p.substr(dir.size() + 1) : p;
    auto err = f->parser.load(p).get(f->root);
    if (err == simdjson::IO_ERROR) throw ContentError(f->display, "", "cannot be read");
    if (err) {
      std::ifstream in(p, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      throw ContentError(f->display, "", locateSyntaxError(ss.str()));
    }
    const ParsedFile& ref = *f;
    files_->byPath[p] = std::move(f);
    return ref;
  };
  const ParsedFile& file = open(path);
  try {
    return Build(engine, content_, open, false).run(file, expectName);
  } catch (const NeedsDiagnosis&) {
    return Build(engine, content_, open, true).run(file, expectName);
  }
}

}  // namespace bride
