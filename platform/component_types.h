// The built-in components content can place on an object, one table entry per
// type: its name, how to make one and its fields (the same field
// descriptions controllers use). Adding a component is one entry in
// component_types.cpp, and one row in docs/content.md.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fields.h"

namespace bride {

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> make;
  std::vector<FieldDesc> fields;
  // Checks and settles what spans fields, once the whole entry is read (an
  // animator's initial state must be one of its states); fails through the
  // entry's value.
  std::function<void(Component&, const SceneValue& entry, FieldContext&)> finish;

  const FieldDesc* field(std::string_view n) const { return findField(fields, n); }
};

template <class C>
class ComponentTypeBuilder : public FieldAdder<C, ComponentTypeBuilder<C>> {
 public:
  explicit ComponentTypeBuilder(ComponentType& t)
      : FieldAdder<C, ComponentTypeBuilder<C>>(t.fields), t_(t) {}
  // finish(C&, const SceneValue& entry, FieldContext&)
  template <class F>
  ComponentTypeBuilder& finish(F f) {
    t_.finish = [f](Component& c, const SceneValue& entry, FieldContext& cx) {
      f(static_cast<C&>(c), entry, cx);
    };
    return *this;
  }

 private:
  ComponentType& t_;
};

class ComponentRegistry {
 public:
  // A component type under its own name (C::kType).
  template <class C>
  ComponentTypeBuilder<C> add() {
    auto t = std::make_unique<ComponentType>();
    t->name = std::string(C::kType);
    t->make = [] { return std::make_unique<C>(); };
    ComponentType& ref = *t;
    types_.push_back(std::move(t));
    byName_[ref.name] = &ref;
    return ComponentTypeBuilder<C>(ref);
  }
  const ComponentType* find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }
  // In the order they were added.
  const std::vector<std::unique_ptr<ComponentType>>& all() const { return types_; }

 private:
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::string_view, const ComponentType*> byName_;
};

// Every built-in component type.
const ComponentRegistry& builtInComponents();

}  // namespace bride
