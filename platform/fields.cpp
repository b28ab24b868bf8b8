// Field tables: kind names for messages, lookup, and copying a component's
// fields one by one (a controller copied with its object).
#include "platform/fields.h"

#include "platform/components.h"

namespace bride {

// Handles component members through untyped addresses: a field's kind tells which C++ type lies
// behind the void pointer that its addr returns, so the two must agree. copyFields assigns values
// as they stand, which leaves a copy's object links and binding targets pointing where the
// source's do. remapFieldLinks then rewrites those links in place through the caller's function,
// so it has to run after the copy. A new FieldKind needs a name, a case in copyFields and, if it
// can hold links, a branch in remapFieldLinks.
std::string_view fieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "number";
    case FieldKind::Bool:
      return "flag";
    case FieldKind::String:
      return "text";
    case FieldKind::Sprite:
      return "sprite";
    case FieldKind::Object:
      return "object link";
    case FieldKind::Vec3:
      return "vector";
    case FieldKind::IntArray:
      return "int array";
    case FieldKind::FloatArray:
      return "number array";
    case FieldKind::StringArray:
      return "text array";
    case FieldKind::SpriteArray:
      return "sprite array";
    case FieldKind::ObjectArray:
      return "object link array";
    case FieldKind::ColorArray:
      return "colour array";
    case FieldKind::Color:
      return "colour";
    case FieldKind::Clip:
      return "sound clip";
    case FieldKind::Bindings:
      return "bindings";
    case FieldKind::Custom:
      return "value";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "?";
}

// The first match wins if a name repeats. The result points into the vector, so adding fields to
// the table can leave it dangling.
const FieldDesc* findField(const std::vector<FieldDesc>& fields, std::string_view name) {
  for (const auto& f : fields)
    if (sameText(f.name, name)) return &f;
  return nullptr;
}

namespace {

// T must be the member's exact type, as nothing checks these casts.
template <class T>
void copyAs(void* to, void* from) {
  *static_cast<T*>(to) = *static_cast<T*>(from);
}

// Links can sit in the arguments as well as the target; get_if passes over arguments of other
// types.
void remapBinding(Binding& b, const std::function<ObjRef(const ObjRef&)>& remap) {
  b.target = remap(b.target);
  for (Value& a : b.args)
    if (auto* r = std::get_if<ObjRef>(&a)) *r = remap(*r);
}

}  // namespace

// Both components must be of the class the table was built for, because addr downcasts without a
// check.
void copyFields(const std::vector<FieldDesc>& fields, Component& from, Component& to) {
  for (const FieldDesc& f : fields) {
    void* src = f.addr(from);
    void* dst = f.addr(to);
    switch (f.kind) {
      case FieldKind::Int:
        copyAs<int>(dst, src);
        break;
      case FieldKind::Float:
        copyAs<float>(dst, src);
        break;
      case FieldKind::Bool:
        copyAs<bool>(dst, src);
        break;
      // These three kinds share one storage type: sprites and clips are held as text.
      case FieldKind::String:
      case FieldKind::Sprite:
      case FieldKind::Clip:
        copyAs<std::string>(dst, src);
        break;
      case FieldKind::Object:
        copyAs<ObjRef>(dst, src);
        break;
      case FieldKind::Vec3:
        copyAs<Vec3>(dst, src);
        break;
      case FieldKind::Color:
        copyAs<Color>(dst, src);
        break;
      case FieldKind::IntArray:
        copyAs<std::vector<int>>(dst, src);
        break;
      case FieldKind::FloatArray:
        copyAs<std::vector<float>>(dst, src);
        break;
      case FieldKind::StringArray:
      case FieldKind::SpriteArray:
        copyAs<std::vector<std::string>>(dst, src);
        break;
      case FieldKind::ObjectArray:
        copyAs<std::vector<ObjRef>>(dst, src);
        break;
      case FieldKind::ColorArray:
        copyAs<std::vector<Color>>(dst, src);
        break;
      case FieldKind::Bindings:
        copyAs<std::vector<Binding>>(dst, src);
        break;
      case FieldKind::Custom:
        // Its type is known only to its reader; a component with custom
        // fields is copied whole by its own copy constructor.
        break;
    }
  }
}

// Empty links are passed to remap too, so it must accept them. Custom fields are left untouched.
void remapFieldLinks(const std::vector<FieldDesc>& fields, Component& c,
                     const std::function<ObjRef(const ObjRef&)>& remap) {
  for (const FieldDesc& f : fields) {
    if (f.kind == FieldKind::Object) {
      auto* r = static_cast<ObjRef*>(f.addr(c));
      *r = remap(*r);
    } else if (f.kind == FieldKind::ObjectArray) {
      for (ObjRef& r : *static_cast<std::vector<ObjRef>*>(f.addr(c))) r = remap(r);
    } else if (f.kind == FieldKind::Bindings) {
      for (Binding& b : *static_cast<std::vector<Binding>*>(f.addr(c))) remapBinding(b, remap);
    }
  }
}

}  // namespace bride
