// Field readers: how each kind of field takes its value from a scene file,
// checked as it is read (types, sprites, clips, handlers and their argument
// counts) or, for links and bindings, once the whole scene exists; and how a
// component entry and an object's transform keys are read through them.
#include <string>

#include "platform/component_types.h"
#include "platform/components.h"
#include "platform/content.h"
#include "platform/controller.h"
#include "platform/engine.h"
#include "platform/scene_value.h"

namespace bride {

// Turns parsed scene values into live C++ fields. buildComponent finds the component's type, makes
// an instance and hands its remaining members to readField, which picks a reader by the field's
// kind and writes through an untyped address. Plain values are stored at once; links and bindings
// are also queued in cx.links by pointer, so the fields they point to must stay where they are
// until SceneLinks::finish has run. Bad input ends in a thrown ContentError that carries the
// value's path.
std::string_view SceneValue::typeName() const {
  switch (type()) {
    case Type::Array:
      return "an array";
    case Type::Object:
      return "an object";
    case Type::Number:
      return "a number";
    case Type::Text:
      return "a text";
    case Type::Flag:
      return "true/false";
    case Type::Null:
      break;
  }
  return "null";
}

void SceneValue::mustBe(std::string_view what) const {
  fail("must be " + std::string(what) + ", not " + std::string(typeName()));
}

// The key names a member below the node, which need not exist, so a missing one can still be
// pointed at. The root's path is already "/", so it is dropped before joining: key "type" gives
// "/type" at the root and "/objects/3/type" under "/objects/3".
void failAt(const SceneDoc& doc, std::uint32_t node, std::string_view key,
            const std::string& what) {
  std::string where = doc.path(node);
  if (!key.empty()) where = (where == "/" ? std::string() : where) + "/" + std::string(key);
  throw ContentError(doc.display, where, what);
}

// Returns false before writing anything when the value is no array or its count is outside
// min..max. The caller's buffer must hold max floats; slots past the array's end keep what the
// caller put there, which is how defaults survive.
bool SceneValue::numbers(float* out, std::size_t min, std::size_t max) const {
  if (type() != Type::Array || node().count < min || node().count > max) return false;
  std::size_t i = 0;
  for (std::uint32_t c = node().first; c != kNoNode; c = v_->doc->node(c).next) {
    // The walk goes over raw nodes, so each entry passes through resolve, under the array's own
    // scope, before its number is taken.
    SceneVal in{v_->doc, c, v_->scope}, slot;
    out[i++] = static_cast<float>(SceneValue(resolve(in, slot)).number());
  }
  return true;
}

int SceneValue::integer() const {
  double d = number();
  // The round trip through a whole type drops any fraction: 2.5 comes back as 2 and is refused,
  // while 2.0 passes. The bounds are those of a 32-bit int.
  if (d != static_cast<double>(static_cast<long long>(d)) || d > 2147483647.0 || d < -2147483648.0)
    fail("must be a whole number");
  return static_cast<int>(d);
}

// A lone number sets x and y alike, and z becomes 1 when fill is 1, otherwise 0. An array of two
// takes z from fill. With fill 1, the number 2 gives (2, 2, 1); with fill 0, [3, 4] gives (3, 4,
// 0).
Vec3 SceneValue::vector(float fill) const {
  if (isNumber()) {
    float f = static_cast<float>(number());
    return {f, f, fill == 1 ? 1.f : 0.f};
  }
  float c[3] = {0, 0, fill};
  if (!numbers(c, 2, 3)) fail("must be an array of 2 or 3 numbers");
  return {c[0], c[1], c[2]};
}

namespace {

// Expects two hex digits at this position, already checked by the caller. Setting bit 0x20 folds
// capitals to small letters, so 'F' and 'f' both give 15; "80" gives 8 * 16 + 0 = 128, about
// 0.502.
float hexByte(std::string_view s, std::size_t at) {
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  return static_cast<float>(digit(s[at]) * 16 + digit(s[at + 1])) / 255.f;
}

}  // namespace

Color SceneValue::color() const {
  static const char* kColour = "a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1";
  if (type() == Type::Text) {
    std::string_view s = text();
    // The length is tested first, so s[0] exists, and the digit search starts after the '#'.
    // Passing this is what lets hexByte skip its own checks.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string_view::npos;
    if (!ok) fail(kColour);
    return {hexByte(s, 1), hexByte(s, 3), hexByte(s, 5), s.size() == 9 ? hexByte(s, 7) : 1.f};
  }
  // The preset alpha of 1 stays when the array has three numbers, matching "#rrggbb".
  float c[4] = {1, 1, 1, 1};
  if (!numbers(c, 3, 4)) fail(kColour);
  return {c[0], c[1], c[2], c[3]};
}

// An empty name is accepted without a catalogue lookup and stored as it is.
std::string readSprite(const SceneValue& v, FieldContext& cx) {
  std::string_view s = v.text();
  if (!s.empty() &&
      !cx.caches.sprites.get(s, [&](std::string_view n) { return cx.content.hasSprite(n); }))
    v.fail("no sprite \"" + std::string(s) + "\" in the sprite catalogue");
  return std::string(s);
}

namespace {

std::string readClip(const SceneValue& v, FieldContext& cx) {
  std::string s = v.string();
  if (!s.empty() && !cx.content.hasClip(s))
    v.fail("no sound clip \"" + s + "\" in the sound catalogue");
  return s;
}

// Fills one argument slot; an object argument is linked in place once every
// object exists (the argument vector is sized before it is filled).
void readArg(Value& out, const SceneValue& v, FieldContext& cx) {
  switch (v.type()) {
    case SceneValue::Type::Number:
      out = v.number();
      return;
    case SceneValue::Type::Flag:
      out = v.flag();
      return;
    case SceneValue::Type::Text:
      out = v.string();
      return;
    case SceneValue::Type::Object:
      // An object without an "object" member falls through to the failure below.
      if (v.member("object", [&](const SceneValue& p) {
            // The slot must hold an ObjRef before readLink runs, because the address queued is
            // that of the reference inside the slot. Assigning the slot anew before links are
            // resolved would leave that address stale.
            out = ObjRef{};
            readLink(std::get<ObjRef>(out), p, "argument", cx);
          }))
        return;
      break;
    default:
      break;
  }
  v.fail("an argument is a number, a text, true/false or {\"object\": PATH}");
}

// The vector gets its full size before any element is read. Elements may be queued by address as
// links or bindings, so growing it during the reads, or before the links are finished, would leave
// those addresses dangling.
template <class T, class F>
void readArray(std::vector<T>& out, const SceneValue& v, F&& read) {
  out.resize(v.count());
  v.each([&](const SceneValue& e, std::size_t i) { read(out[i], e); });
}

}  // namespace

void readLink(ObjRef& ref, const SceneValue& v, std::string_view label, FieldContext& cx) {
  ref.setLabel(label);
  // Null and empty text both leave the reference unlinked, with its label already set.
  if (v.type() == SceneValue::Type::Null) return;
  std::string_view p = v.text();
  if (p.empty()) return;
  cx.links.link(ref, v.scope(), p, v.location());
}

// A binding is either bare text, which leaves target and arguments as they were, or an object with
// "call" and optional "on" and "args". Arguments are read before the handler is looked up, since
// their count takes part in the lookup.
void readBinding(Binding& b, const SceneValue& v, FieldContext& cx, bool allowTime) {
  std::string_view call;
  const bool written = v.isObject();
  if (!written) {
    call = v.text();
  } else {
    if (!v.member("call", [&](const SceneValue& c) { call = c.text(); }))
      v.fail("a binding needs \"call\": \"Type.Handler\"");
    v.members([&](std::string_view key, const SceneValue& kv) {
      // "time" is passed over just when the caller allows it, and reading it is then the caller's
      // job; elsewhere it is an unknown key.
      if (key == "call" || (allowTime && key == "time")) return;
      if (key == "on")
        readLink(b.target, kv, "on", cx);
      else if (key == "args")
        readArray(b.args, kv, [&](Value& a, const SceneValue& e) { readArg(a, e, cx); });
      else
        kv.fail("unknown key \"" + std::string(key) + "\" of a binding (call, on, args)");
    });
  }
  // Faults of the call itself are placed where it is written.
  auto failCall = [&](const std::string& what) {
    if (written) v.failAt("call", what);
    v.fail(what);
  };
  // The split is at the first dot, so "A.B.C" means type A and handler "B.C". "Door", ".Open" and
  // "Door." are all refused.
  auto dot = call.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
    failCall("a binding names \"Type.Handler\", got \"" + std::string(call) + "\"");
  b.type = std::string(call.substr(0, dot));
  b.handler = std::string(call.substr(dot + 1));
  const std::size_t arity = b.args.size();
  // The same call text can be written with different argument counts, so a cached entry matches
  // only if its count agrees too.
  const SceneCaches::Call& found = cx.caches.calls.get(
      call, [&](const SceneCaches::Call& c) { return c.arity == arity; },
      [&](std::string_view) {
        SceneCaches::Call c{cx.engine.controllers().find(b.type), nullptr, arity};
        if (c.type) c.handler = c.type->handler(b.handler, arity);
        return c;
      });
  // The type is tested before the handler: an unknown type also leaves the handler null, and would
  // otherwise be reported as a missing handler.
  if (!found.type) failCall("unknown controller type \"" + b.type + "\"");
  const HandlerDesc* h = found.handler;
  if (!h) failCall(b.type + " has no handler \"" + b.handler + "\"");
  if (h->arity != b.args.size())
    failCall(b.type + "." + b.handler + " takes " + std::to_string(h->arity) +
             " argument(s), the binding gives " + std::to_string(b.args.size()));
  // The target may still be an unresolved link here, so whether it carries the type is checked in
  // finish, after links are resolved. The binding is queued by address.
  cx.links.checkBinding(b, &cx.object, v.location());
}

// Nothing checks addr against f.kind: the field table must pair each kind with a member of exactly
// the type cast to here.
void readField(const FieldDesc& f, void* addr, const SceneValue& v, FieldContext& cx) {
  switch (f.kind) {
    case FieldKind::Int:
      *static_cast<int*>(addr) = v.integer();
      break;
    case FieldKind::Float:
      *static_cast<float*>(addr) = static_cast<float>(v.number());
      break;
    case FieldKind::Bool:
      *static_cast<bool*>(addr) = v.flag();
      break;
    case FieldKind::String:
      *static_cast<std::string*>(addr) = v.string();
      break;
    case FieldKind::Sprite:
      *static_cast<std::string*>(addr) = readSprite(v, cx);
      break;
    case FieldKind::Clip:
      *static_cast<std::string*>(addr) = readClip(v, cx);
      break;
    case FieldKind::Object:
      readLink(*static_cast<ObjRef*>(addr), v, f.name, cx);
      break;
    case FieldKind::Vec3:
      *static_cast<Vec3*>(addr) = v.vector(0);
      break;
    case FieldKind::Color:
      *static_cast<Color*>(addr) = v.color();
      break;
    case FieldKind::IntArray:
      readArray(*static_cast<std::vector<int>*>(addr), v,
                [](int& out, const SceneValue& e) { out = e.integer(); });
      break;
    case FieldKind::FloatArray:
      readArray(*static_cast<std::vector<float>*>(addr), v,
                [](float& out, const SceneValue& e) { out = static_cast<float>(e.number()); });
      break;
    case FieldKind::StringArray:
      readArray(*static_cast<std::vector<std::string>*>(addr), v,
                [](std::string& out, const SceneValue& e) { out = e.string(); });
      break;
    case FieldKind::SpriteArray:
      readArray(*static_cast<std::vector<std::string>*>(addr), v,
                [&](std::string& out, const SceneValue& e) { out = readSprite(e, cx); });
      break;
    case FieldKind::ObjectArray:
      readArray(*static_cast<std::vector<ObjRef>*>(addr), v,
                [&](ObjRef& out, const SceneValue& e) { readLink(out, e, f.name, cx); });
      break;
    case FieldKind::ColorArray:
      readArray(*static_cast<std::vector<Color>*>(addr), v,
                [](Color& out, const SceneValue& e) { out = e.color(); });
      break;
    case FieldKind::Bindings:
      readArray(*static_cast<std::vector<Binding>*>(addr), v,
                [&](Binding& out, const SceneValue& e) { readBinding(out, e, cx); });
      break;
    case FieldKind::Custom:
      f.read(v, addr, cx);
      break;
  }
}

void buildComponent(const SceneValue& v, FieldContext& cx) {
  if (!v.isObject()) v.fail("a component must be a JSON object");
  std::string_view type;
  // The type is fetched ahead of the other members, so it may stand anywhere in the entry.
  if (!v.member("type", [&](const SceneValue& t) { type = t.text(); }))
    v.fail("component has no \"type\"");
  // Controllers are searched first, so a controller hides a built-in component of the same name.
  const SceneCaches::Type& t = cx.caches.types.get(type, [&](std::string_view n) {
    SceneCaches::Type found{cx.engine.controllers().find(n), nullptr};
    if (!found.controller) found.builtIn = builtInComponents().find(n);
    return found;
  });
  std::unique_ptr<Component> made;
  const std::vector<FieldDesc>* fields;
  if (t.controller) {
    made = t.controller->make();
    fields = &t.controller->fields;
  } else if (t.builtIn) {
    made = t.builtIn->make();
    fields = &t.builtIn->fields;
  } else {
    v.failAt("type", "unknown component or controller type \"" + std::string(type) + "\"");
  }
  v.members([&](std::string_view key, const SceneValue& kv) {
    if (sameText(key, "type")) return;
    // Handled ahead of the field table for all components, so a field named "enabled" would not be
    // reached from here.
    if (sameText(key, "enabled")) {
      made->setEnabled(kv.flag());
      return;
    }
    // Different component types can share a key, so a cached field counts only if it came from
    // this type's table.
    const FieldDesc* f =
        cx.caches.fields
            .get(
                key, [&](const SceneCaches::Field& c) { return c.table == fields; },
                [&](std::string_view k) {
                  return SceneCaches::Field{fields, findField(*fields, k)};
                })
            .desc;
    if (!f)
      v.failAt(key, t.controller
                        ? t.controller->name + " has no field \"" + std::string(key) + "\""
                        : "unknown field \"" + std::string(key) + "\" of " + std::string(type));
    readField(*f, f->addr(*made), kv, cx);
  });
  // Runs after all members are read and before the component is attached, so it sees the filled
  // fields.
  if (t.builtIn && t.builtIn->finish) t.builtIn->finish(*made, v, cx);
  // Only ownership moves; the component stays at its heap address, so pointers queued to its
  // fields still hold.
  cx.object.attach(std::move(made));
}

}  // namespace bride
