// Field readers: how each kind of field takes its value from a scene file,
// checked as it is read (types, sprites, clips, handlers and their argument
// counts) or, for links and bindings, once the whole scene exists.
#include <string>

#include "platform/components.h"
#include "platform/content.h"
#include "platform/controller.h"
#include "platform/engine.h"
#include "platform/scene_value.h"

namespace bride {

int SceneValue::integer() const {
  double d = number();
  if (d != static_cast<double>(static_cast<long long>(d)) || d > 2147483647.0 || d < -2147483648.0)
    fail("must be a whole number");
  return static_cast<int>(d);
}

Vec3 SceneValue::vector(float fill) const {
  if (isNumber()) {
    float f = static_cast<float>(number());
    return {f, f, fill == 1 ? 1.f : 0.f};
  }
  if (type() != Type::Array || count() < 2 || count() > 3)
    fail("must be an array of 2 or 3 numbers");
  float c[3] = {0, 0, fill};
  each([&](const SceneValue& e, std::size_t i) { c[i] = static_cast<float>(e.number()); });
  return {c[0], c[1], c[2]};
}

Color SceneValue::color() const {
  static const char* kColour = "a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1";
  if (type() == Type::Text) {
    std::string_view s = text();
    auto hex = [&](std::size_t at) {
      return std::stoi(std::string(s.substr(at, 2)), nullptr, 16) / 255.f;
    };
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string_view::npos;
    if (!ok) fail(kColour);
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
  }
  if (type() != Type::Array || count() < 3 || count() > 4) fail(kColour);
  float c[4] = {1, 1, 1, 1};
  each([&](const SceneValue& e, std::size_t i) { c[i] = static_cast<float>(e.number()); });
  return {c[0], c[1], c[2], c[3]};
}

std::string readSprite(const SceneValue& v, FieldContext& cx) {
  std::string s = v.string();
  if (!s.empty() && !cx.content.hasSprite(s))
    v.fail("no sprite \"" + s + "\" in the sprite catalogue");
  return s;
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
      if (v.member("object", [&](const SceneValue& p) {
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

template <class T, class F>
void readArray(std::vector<T>& out, const SceneValue& v, F&& read) {
  out.resize(v.count());
  v.each([&](const SceneValue& e, std::size_t i) { read(out[i], e); });
}

}  // namespace

void readLink(ObjRef& ref, const SceneValue& v, std::string_view label, FieldContext& cx) {
  ref.setLabel(label);
  if (v.type() == SceneValue::Type::Null) return;
  std::string p = v.string();
  if (p.empty()) return;
  cx.links.link(ref, v.scope(), std::move(p), v.location());
}

void readBinding(Binding& b, const SceneValue& v, FieldContext& cx, bool allowTime) {
  std::string call;
  const bool written = v.isObject();
  if (!written) {
    call = v.string();
  } else {
    if (!v.member("call", [&](const SceneValue& c) { call = c.string(); }))
      v.fail("a binding needs \"call\": \"Type.Handler\"");
    v.members([&](std::string_view key, const SceneValue& kv) {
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
  auto dot = call.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
    failCall("a binding names \"Type.Handler\", got \"" + call + "\"");
  b.type = call.substr(0, dot);
  b.handler = call.substr(dot + 1);
  const ControllerType* ct = cx.engine.controllers().find(b.type);
  if (!ct) failCall("unknown controller type \"" + b.type + "\"");
  const HandlerDesc* h = ct->handler(b.handler, b.args.size());
  if (!h) failCall(b.type + " has no handler \"" + b.handler + "\"");
  if (h->arity != b.args.size())
    failCall(b.type + "." + b.handler + " takes " + std::to_string(h->arity) +
             " argument(s), the binding gives " + std::to_string(b.args.size()));
  cx.links.checkBinding(b, &cx.object, v.location());
}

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

}  // namespace bride
