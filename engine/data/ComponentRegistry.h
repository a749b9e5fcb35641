#pragma once
// The component types scene files can name. Each engine or game module registers its components once:
//
//   void RegisterPhysicsComponents(hh::ComponentRegistry& r) { r.Add<Rigidbody>().Add<BoxCollider>(); }
//   RegisterPhysicsComponents(hh::ComponentRegistry::Global());
//
// Add<T>() takes the name from T::kTypeName (HH_COMPONENT), a default-constructing factory, the per-frame
// hooks T overrides, and the fields and operations from T::describe (see Describer.h). Tests make registries
// of their own; the game uses Global().
//
// Name-based access (the animator, the scenario runner, inspectors):
//   registry.SetFieldValue(component, "color", json::array({1, 0, 0, 1}));   // dotted paths reach records
//   std::optional<json> v = registry.GetFieldValue(component, "info.time");
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/data/Describer.h"
#include "engine/data/TypeInfo.h"

namespace hh {

class Runtime;

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    unsigned hooks = 0;
    std::shared_ptr<Component> (*create)() = nullptr;
    // The described object inside a component of this type.
    void* (*object)(Component&) = nullptr;
    const TypeInfo* info = nullptr;

    // An instance kept for questions about the type (is it a Collider?) asked by checks without a scene.
    const Component& Prototype() const;

  private:
    mutable std::shared_ptr<Component> prototype_;
};

class ComponentRegistry {
  public:
    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The registry the game registers into and loads with.
    static ComponentRegistry& Global();

    template <class T>
    ComponentRegistry& Add() {
        static_assert(std::is_base_of_v<Component, T>, "Add<T>: T must be a component");
        static_assert(std::is_default_constructible_v<T>, "Add<T>: scene files need a default constructor");
        ComponentType t;
        t.name = T::kTypeName;
        t.type = typeid(T);
        t.hooks = HookMaskOf<T>();
        t.create = +[]() -> std::shared_ptr<Component> { return std::make_shared<T>(); };
        t.object = +[](Component& c) -> void* { return static_cast<T*>(&c); };
        t.info = &TypeInfoOf<T>();
        AddType(std::move(t));
        return *this;
    }

    const ComponentType* Find(std::string_view name) const;
    // The registered type of a component (by its TypeName), or nullptr.
    const ComponentType* TypeOf(const Component& c) const { return Find(c.TypeName()); }
    // Every registered type, by name.
    std::vector<const ComponentType*> Types() const;
    size_t size() const { return types_.size(); }

    // Sets a described field (or "record.field") from a JSON value; false, with one logged line naming the
    // object, component and field, when there is no such field or the value does not fit. References are
    // written "#Path/To/Object" (or "#Path/To/Object/ComponentType") and resolve at once.
    bool SetFieldValue(Component& c, std::string_view fieldPath, const nlohmann::json& value) const;
    std::optional<nlohmann::json> GetFieldValue(const Component& c, std::string_view fieldPath) const;

    // Points the references of a copied component that target the copied tree at the copies.
    void RemapReferences(Component& copy, const CloneMap& map) const;
    // Makes `runtime` remap references in copies made by Instantiate. The registry must outlive it.
    void InstallCloneFixup(Runtime& runtime) const;

  private:
    void AddType(ComponentType type);

    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

// Name-based access through the global registry.
bool SetFieldValue(Component& c, std::string_view fieldPath, const nlohmann::json& value);
std::optional<nlohmann::json> GetFieldValue(const Component& c, std::string_view fieldPath);

}  // namespace hh
