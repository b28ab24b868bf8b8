// The scene builder's walk over a scene file. Files are read once and kept.
// Templates ("use") let several scenes share one layout: a template's values
// may be {"param": NAME} placeholders filled from the using entry's "params"
// (or, for a repeated use, from its "each" entry). Components and controllers
// are filled through their field tables; the values a table's readers see are
// SceneValues, their placeholders followed.
#include "platform/scene_builder.h"

#include <algorithm>
#include <functional>

#include "platform/content.h"
#include "platform/engine.h"
#include "platform/scene_value.h"

namespace bride {

namespace {

// Values that are pointed at for the whole build, kept at fixed places.
template <class T>
class Kept {
 public:
  // Blocks are fixed arrays that never grow, so a returned reference stays valid while later calls
  // add more: the 65th call opens a second block, and only the pointers to the blocks may move.
  T& add() {
    if (used_ == kBlock) {
      blocks_.push_back(std::make_unique<T[]>(kBlock));
      used_ = 0;
    }
    return blocks_.back()[used_++];
  }

 private:
  static constexpr std::size_t kBlock = 64;
  std::vector<std::unique_ptr<T[]>> blocks_;
  // Starts as if a block were full, so the first add() allocates one and blocks_.back() is never
  // reached on an empty list.
  std::size_t used_ = kBlock;
};

using Type = SceneNode::Type;

std::string typeName(const SceneNode& n) {
  // Indexed by the numeric value of SceneNode::Type, so the order here must follow that enum. A
  // placeholder is named as an object because that is how it is written in the file.
  static constexpr std::string_view kNames[] = {"an array",   "an object", "a number", "a text",
                                                "true/false", "null",      "an object"};
  return std::string(kNames[static_cast<int>(n.type)]);
}

// An object as written, placeholders included (the file's own structure).
bool isObject(const SceneNode& n) {
  // The reader marks an object holding just "param" and perhaps "default" as a placeholder, so a
  // file root of that shape must pass here and be judged by its keys instead.
  return n.type == Type::Object || n.type == Type::Placeholder;
}

[[noreturn]] void fail(const SceneVal& v, const std::string& what) {
  failAt(*v.doc, v.node, {}, what);
}

// The members of an object node, as values read in `scope`.
template <class F>
void forMembers(const SceneVal& v, F&& f) {
  // Members are handed on unresolved, in file order and with duplicates kept. They carry the scope
  // of the object that holds them, which decides whose parameters fill them.
  for (std::uint32_t c = v.at().first; c != kNoNode; c = v.doc->node(c).next)
    f(SceneVal{v.doc, c, v.scope});
}

// The keys of a template use, first of each as written.
struct Use {
  std::uint32_t path = kNoNode, each = kNoNode, step = kNoNode, params = kNoNode;
};

// State of a single build. Values and scopes refer to each other by pointer until the links are
// finished, so scopes_ and topLists_ use Kept and live as long as this object.
class Build {
 public:
  Build(Engine& engine, Content& content, std::function<const SceneDoc&(const std::string&)> open)
      : eng_(engine), content_(content), open_(std::move(open)), links_(engine, roots_) {}

  std::vector<GameObject*> run(const SceneDoc& file, std::string_view expectName) {
    TemplateScope& scope = scopes_.add();
    SceneVal root{&file, 0, &scope};
    try {
      if (!isObject(root.at())) fail(root, "a scene file holds one JSON object");
      forMembers(root, [&](const SceneVal& m) {
        const SceneNode& n = m.at();
        if (n.keyId == SceneKey::Scene) {
          if (n.type != Type::Text) fail(m, "must be a text");
          std::string_view name = file.text(n);
          // An empty expectName accepts whatever scene name the file gives.
          if (!expectName.empty() && name != expectName)
            fail(m, "names the scene \"" + std::string(name) + "\" but the file is for \"" +
                        std::string(expectName) + "\"");
        } else if (n.keyId == SceneKey::Objects) {
          buildList(m, nullptr);
        } else {
          fail(m, "unknown key \"" + std::string(file.key(n)) +
                      "\" (a scene holds \"scene\" and \"objects\")");
        }
      });
      // Runs after the whole member walk, so a link may name an object that stands later in the
      // file.
      links_.finish();
    } catch (...) {
      // Each object made without a parent enters roots_ right after its creation, so a half-filled
      // one is cleaned up here too. The original error then goes on to the caller.
      for (GameObject* r : roots_) eng_.objects().destroy(*r);
      throw;
    }
    return roots_;
  }

 private:
  std::string_view text(const SceneVal& v) {
    SceneVal slot;
    return SceneValue(resolve(v, slot)).text();
  }
  Vec3 vec(const SceneVal& v, float fill) {
    SceneVal slot;
    return SceneValue(resolve(v, slot)).vector(fill);
  }

  // active, pos, scale, rot: the keys an object entry and a template use share.
  void transform(GameObject& obj, const SceneVal& kv, const char* holds) {
    // The key is taken before the value is resolved: a followed placeholder leads to another node,
    // whose key is the parameter's name rather than "pos" or "rot".
    const SceneNode& n = kv.at();
    SceneKey k = n.keyId;
    if (k != SceneKey::Active && k != SceneKey::Pos && k != SceneKey::Scale && k != SceneKey::Rot)
      fail(kv, "unknown key \"" + std::string(kv.doc->key(n)) + "\" (" + holds + ")");
    SceneVal slot;
    SceneValue v(resolve(kv, slot));
    if (k == SceneKey::Active)
      obj.setActive(v.flag());
    else if (k == SceneKey::Pos)
      obj.localPosition = v.vector(0);
    else if (k == SceneKey::Scale)
      obj.localScale = v.vector(1);
    else  // a number turns about z
      obj.localRotation = v.isNumber() ? Vec3{0, 0, static_cast<float>(v.number())} : v.vector(0);
  }

  // The list may be a placeholder that leads to another file. Its entries are therefore read with
  // the document and scope of the resolved list, not those of `in`.
  void buildList(const SceneVal& in, GameObject* parent) {
    SceneVal slot;
    const SceneVal& list = resolve(in, slot);
    const SceneNode& n = list.at();
    if (n.type != Type::Array) fail(list, "must be an array of objects, not " + typeName(n));
    if (parent) parent->reserveChildren(n.count);
    for (std::uint32_t c = n.first; c != kNoNode; c = list.doc->node(c).next)
      buildObject(SceneVal{list.doc, c, list.scope}, parent);
  }

  void buildObject(const SceneVal& in, GameObject* parent) {
    SceneVal slot;
    const SceneVal& v = resolve(in, slot);
    const SceneNode& n = v.at();
    if (n.type != Type::Object)
      fail(v, "an object entry must be a JSON object, not " + typeName(n));
    const SceneDoc& doc = *v.doc;
    std::uint32_t nameAt = kNoNode, children = kNoNode, components = kNoNode;
    // This pass only notes where the keys stand, so their order in the file does not matter. A
    // repeated "name" keeps the first, a repeated "children" or "components" the last.
    for (std::uint32_t c = n.first; c != kNoNode; c = doc.node(c).next) {
      switch (doc.node(c).keyId) {
        case SceneKey::Use:
          // A "use" anywhere in the entry makes the whole entry a template use, even after other
          // keys; nothing has been created yet at this point.
          return buildTemplate(v, parent);
        case SceneKey::Name:
          if (nameAt == kNoNode) nameAt = c;
          break;
        case SceneKey::Children:
          children = c;
          break;
        case SceneKey::Components:
          components = c;
          break;
        // Unknown keys pass here and are refused by transform() in the second walk.
        default:
          break;
      }
    }
    if (nameAt == kNoNode) fail(v, "object has no \"name\"");
    std::string_view name = text(SceneVal{&doc, nameAt, v.scope});
    if (name.empty() || std::find(name.begin(), name.end(), '/') != name.end())
      failAt(doc, v.node, "name", "an object name must be non-empty and hold no '/'");
    GameObject& obj = eng_.objects().create(std::string(name), parent);
    if (!parent) roots_.push_back(&obj);
    // Only objects directly under the place where the template is used are recorded. With a
    // template used under P, its object X has parent P and is added; a child of X is not. The name
    // passed is the one written in the template, as buildCopy applies overrides later.
    if (v.scope->tops && parent == v.scope->base) v.scope->tops->add(name, &obj);

    forMembers(v, [&](const SceneVal& m) {
      SceneKey k = m.at().keyId;
      if (k != SceneKey::Name && k != SceneKey::Children && k != SceneKey::Components)
        transform(obj, m, "an object holds name, active, pos, scale, rot, components, children");
    });
    if (components != kNoNode) {
      // Both values are named locals because the resolved reference may point at either one and is
      // used through the whole loop.
      SceneVal cin{&doc, components, v.scope}, cslot;
      const SceneVal& cv = resolve(cin, cslot);
      const SceneNode& list = cv.at();
      if (list.type != Type::Array) fail(cv, "must be an array of components");
      obj.reserveComponents(list.count);
      FieldContext cx{eng_, content_, links_, caches_, obj};
      for (std::uint32_t c = list.first; c != kNoNode; c = cv.doc->node(c).next) {
        SceneVal in2{cv.doc, c, cv.scope}, s2;
        buildComponent(SceneValue(resolve(in2, s2)), cx);
      }
    }
    // Children come last, so none of them exists yet while this object's components are being
    // filled.
    if (children != kNoNode) buildList(SceneVal{&doc, children, v.scope}, &obj);
  }

  void buildTemplate(const SceneVal& v, GameObject* parent) {
    // Each copy's scope is one deeper than that of its use, so a template that uses itself reaches
    // this limit instead of recursing without end.
    if (v.scope->depth > 16) fail(v, "templates nest more than 16 deep (a template using itself?)");
    Use use;
    forMembers(v, [&](const SceneVal& m) {
      auto first = [&](std::uint32_t& at) {
        if (at == kNoNode) at = m.node;
      };
      switch (m.at().keyId) {
        case SceneKey::Use:
          first(use.path);
          break;
        case SceneKey::Each:
          first(use.each);
          break;
        case SceneKey::Step:
          first(use.step);
          break;
        case SceneKey::Params:
          first(use.params);
          break;
        default:
          break;
      }
    });
    // The path goes through text(), so it may itself be a template parameter.
    std::string rel(text(SceneVal{v.doc, use.path, v.scope}));
    // Two dots are refused anywhere in the path, even inside a file name such as "a..b.json".
    if (rel.find("..") != std::string::npos || rel.empty() || rel[0] == '/')
      failAt(*v.doc, v.node, "use",
             "a template path is relative to the content folder and stays in it");
    const SceneDoc* file;
    try {
      file = &open_(content_.dir() + "/" + rel);
    } catch (const ContentError& e) {
      // Reported at the entry that uses the template, with the reader's own message added, so the
      // error shows who asked for the file.
      failAt(*v.doc, v.node, "use", std::string("template cannot be read: ") + e.what());
    }
    // Without "each" there is one copy at index 0, and a "step" is never read.
    if (use.each == kNoNode) return buildCopy(v, use, parent, *file, nullptr, 0, {});

    // A repeated use: one copy per entry of the list, each with its own
    // parameters, the i-th moved on by i times "step".
    Vec3 step;
    if (use.step != kNoNode) step = vec(SceneVal{v.doc, use.step, v.scope}, 0);
    SceneVal lin{v.doc, use.each, v.scope}, lslot;
    const SceneVal& list = resolve(lin, lslot);
    const SceneNode& ln = list.at();
    if (ln.type != Type::Array)
      fail(list, "must be an array of parameter objects, not " + typeName(ln));
    if (parent) parent->reserveChildren(ln.count);
    std::size_t i = 0;
    // An empty list makes no copies at all. Each entry is resolved on its own, so single entries
    // may be placeholders.
    for (std::uint32_t c = ln.first; c != kNoNode; c = list.doc->node(c).next, ++i) {
      SceneVal ein{list.doc, c, list.scope}, eslot;
      const SceneVal& entry = resolve(ein, eslot);
      if (entry.at().type != Type::Object)
        fail(entry, "an entry of \"each\" is an object of parameters, not " + typeName(entry.at()));
      buildCopy(v, use, parent, *file, &entry, i, step);
    }
  }

  // One copy of a template, placed where its use stands. `entry` holds the
  // copy's own parameters when the use repeats.
  void buildCopy(const SceneVal& v, const Use& use, GameObject* parent, const SceneDoc& file,
                 const SceneVal* entry, std::size_t index, Vec3 step) {
    // Every copy gets its own scope, since copies of the same file differ in their parameters and
    // earlier scopes may still be pointed at.
    TemplateScope& inner = scopes_.add();
    inner.base = parent;
    inner.depth = v.scope->depth + 1;
    inner.tops = &topLists_.add();
    if (entry) inner.entry = *entry;
    if (use.params != kNoNode) {
      SceneVal pin{v.doc, use.params, v.scope}, pslot;
      const SceneVal& pv = resolve(pin, pslot);
      if (pv.at().type != Type::Object) fail(pv, "must be an object of parameters");
      // A placeholder filled by an outer use resolves into another scope and is refused here; one
      // that falls back to its own default keeps this scope and passes. Single values inside the
      // object may still be placeholders.
      if (pv.scope != v.scope) fail(pv, "params must be written out, not passed whole");
      inner.params = pv;
    }

    SceneVal root{&file, 0, &inner};
    if (!isObject(root.at())) fail(root, "a template file holds one JSON object");
    std::uint32_t objects = kNoNode;
    forMembers(root, [&](const SceneVal& m) {
      if (m.at().keyId == SceneKey::Objects && objects == kNoNode) objects = m.node;
    });
    if (objects == kNoNode) fail(root, "a template holds \"objects\"");
    forMembers(root, [&](const SceneVal& m) {
      SceneKey k = m.at().keyId;
      if (k != SceneKey::Objects && k != SceneKey::Template)
        fail(m, "unknown key \"" + std::string(file.key(m.at())) + "\" in a template");
    });

    // Marks the range of top objects this copy makes, relying on new ones being appended: a parent
    // with 3 children and a template of 2 top objects gives before = 3 and after = 5.
    std::size_t before = parent ? parent->childCount() : roots_.size();
    buildList(SceneVal{&file, objects, &inner}, parent);
    std::size_t after = parent ? parent->childCount() : roots_.size();

    // Overrides on the using entry apply to a single-object template's root.
    forMembers(v, [&](const SceneVal& kv) {
      SceneKey k = kv.at().keyId;
      if (k == SceneKey::Use || k == SceneKey::Params || k == SceneKey::Each || k == SceneKey::Step)
        return;
      // Checked per override, so a template with several top objects, or none, is fine as long as
      // the use overrides nothing. Overrides are read in the scope of the use, so their
      // placeholders do not see this copy's "params" or "each" entry.
      if (after - before != 1) fail(kv, "overrides need a template with exactly one top object");
      GameObject& made = parent ? parent->child(before) : *roots_[before];
      if (k == SceneKey::Name) {
        std::string_view n = text(kv);
        if (n.empty() || n.find('/') != std::string::npos)
          fail(kv, "an object name must be non-empty and hold no '/'");
        made.setName(std::string(n));
      } else {
        transform(made, kv,
                  "a template use holds use, params, each, step, name, active, pos, scale, rot");
      }
    });
    // Runs after the overrides, so an overridden position is the starting point: with pos x = 10
    // and step x = 5, the copy at index 2 ends at x = 20. All top objects of the copy move, not
    // just a single one.
    if (index > 0)
      for (std::size_t k = before; k < after; ++k) {
        GameObject& made = parent ? parent->child(k) : *roots_[k];
        made.localPosition = made.localPosition + step * static_cast<float>(index);
      }
  }

  Engine& eng_;
  Content& content_;
  std::function<const SceneDoc&(const std::string&)> open_;
  // Must stay declared before links_, which is constructed with a reference to it.
  std::vector<GameObject*> roots_;
  SceneLinks links_;
  Kept<TemplateScope> scopes_;
  Kept<TopObjects> topLists_;
  SceneCaches caches_;
};

}  // namespace

// Follows a chain of placeholders to a written value. The result refers to `v` itself or to
// `slot`, so both must outlive its use.
const SceneVal& followPlaceholders(const SceneVal& v, SceneVal& slot) {
  auto find = [](const SceneVal& in, std::string_view name) {
    // A plain use has no "each" entry, and a use may lack "params"; such a value has no document
    // and is treated as holding no parameters.
    if (!in.doc) return kNoNode;
    for (std::uint32_t c = in.at().first; c != kNoNode; c = in.doc->node(c).next)
      if (in.doc->keyIs(in.doc->node(c), name)) return c;
    return kNoNode;
  };
  const SceneVal* cur = &v;
  // Looks at no more than 32 values, `v` included, so a chain of 32 placeholders fails even if it
  // would end later.
  for (int guard = 0; guard < 32; ++guard) {
    const SceneNode& n = cur->at();
    if (n.type != Type::Placeholder) return *cur;
    const SceneNode& param = cur->doc->node(n.placeholder.param);
    if (param.type != Type::Text) failAt(*cur->doc, cur->node, "param", "must be a text");
    std::string_view name = cur->doc->text(param);
    const TemplateScope& c = *cur->scope;
    // The copy's "each" entry wins over the shared "params", and the placeholder's default comes
    // last: with x = 1 in "params" and x = 2 in the entry, the result is 2. Only the key is looked
    // for, so a parameter given as null counts as given. Given values continue in the scope where
    // they were written, a default in the current one.
    if (std::uint32_t at = find(c.entry, name); at != kNoNode)
      slot = SceneVal{c.entry.doc, at, c.entry.scope};
    else if (std::uint32_t at2 = find(c.params, name); at2 != kNoNode)
      slot = SceneVal{c.params.doc, at2, c.params.scope};
    else if (n.placeholder.fallback != kNoNode)
      slot = SceneVal{cur->doc, n.placeholder.fallback, cur->scope};
    else
      fail(*cur, "template parameter \"" + std::string(name) + "\" is not given");
    cur = &slot;
  }
  fail(*cur, "parameters refer to each other in a loop");
}

SceneBuilder::SceneBuilder(Content& content) : content_(content) {}
SceneBuilder::~SceneBuilder() = default;

std::vector<GameObject*> SceneBuilder::build(Engine& engine, const std::string& path,
                                             std::string_view expectName) {
  // Shared by the scene file and its templates. The documents are held by pointer in files_, so
  // references to them stay valid while nested templates add more files.
  auto open = [this](const std::string& p) -> const SceneDoc& {
    auto it = files_.find(p);
    if (it != files_.end()) return *it->second;
    const std::string& dir = content_.dir();
    // Errors show the path inside the content folder: with the folder "content",
    // "content/a/b.json" is shown as "a/b.json". Other paths are shown whole.
    std::string display = p.starts_with(dir + "/") ? p.substr(dir.size() + 1) : p;
    // The right side of the assignment is evaluated first, so a failed read throws before the map
    // gets an entry, and a later build tries the file again.
    return *(files_[p] = reader_.read(p, display));
  };
  const SceneDoc& file = open(path);
  // The Build and its scopes end with this statement; the read documents stay in files_ for the
  // next load.
  return Build(engine, content_, open).run(file, expectName);
}

}  // namespace bride
