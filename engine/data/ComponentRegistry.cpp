/*
 * Keeps component types by name and uses their field descriptions to set, get and remap fields.
 * Access by name first finds the component's ComponentType, gets the described object through
 * type->object, then walks the dotted path through TypeInfo to a field and the address of its
 * member, where the FieldInfo functions do the work. Setting reports problems through a
 * LoadContext, while getting stays silent and returns nullopt. The free functions at the end go
 * through the global registry.
 */
#include "engine/data/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hh {

// Made by create() on the first call and kept, so later calls return the same instance; create
// must be set by then, as Add does.
const Component& ComponentType::Prototype() const {
    if (!prototype_) prototype_ = create();
    return *prototype_;
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::AddType(ComponentType type) {
    auto it = types_.find(type.name);
    if (it != types_.end()) {
        // Modules may register shared types more than once; two different classes under one name would make
        // scene files ambiguous.
        if (it->second->type != type.type)
            Log::Error("Component type name \"" + type.name +
                       "\" is registered by two different classes; keeping the first");
        return;
    }
    // The key is copied out first: the order in which arguments are evaluated isn't fixed, so
    // reading type.name beside the move below could find it already emptied.
    std::string name = type.name;
    // Each type has its own heap object, so pointers given out by Find and Types stay valid while
    // more types are added.
    types_.emplace(std::move(name), std::make_unique<ComponentType>(std::move(type)));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<const ComponentType*> ComponentRegistry::Types() const {
    std::vector<const ComponentType*> out;
    out.reserve(types_.size());
    for (const auto& [name, type] : types_) out.push_back(type.get());
    return out;
}

namespace {

// Where a path walk ended; a null field means it failed, and that is what callers test.
struct FieldSpot {
    const FieldInfo* field = nullptr;
    void* member = nullptr;
};

// Walks "record.field" paths; reports the first segment that names nothing.
FieldSpot FindSpot(const ComponentType& type, Component& c, std::string_view path, LoadContext* ctx) {
    const TypeInfo* info = type.info;
    void* object = type.object(c);
    // For "info.time" the first turn finds "info" and makes its member the object; the second has
    // no dot left and returns "time" with its address inside that record.
    while (true) {
        size_t dot = path.find('.');
        std::string_view segment = path.substr(0, dot);
        const FieldInfo* f = info->FindField(segment);
        if (!f) {
            if (ctx) ctx->Error("unknown field");
            return {};
        }
        void* member = f->address(object);
        if (dot == std::string_view::npos) return {f, member};
        // More path follows, so this field must have fields of its own to step into.
        if (!f->record) {
            if (ctx) ctx->Error("\"" + std::string(segment) + "\" is not a record");
            return {};
        }
        info = f->record();
        object = member;
        path.remove_prefix(dot + 1);
    }
}

}  // namespace

bool ComponentRegistry::SetFieldValue(Component& c, std::string_view fieldPath,
                                      const nlohmann::json& value) const {
    LoadContext ctx(LoadContext::Mode::Immediate, this, nullptr);
    ctx.SetSubject(&c);
    ctx.SetField(std::string(fieldPath));
    const ComponentType* type = TypeOf(c);
    if (!type) {
        // The field is cleared because the problem lies with the component as a whole.
        ctx.SetField("");
        ctx.Error("not a registered component type");
        return false;
    }
    FieldSpot spot = FindSpot(*type, c, fieldPath, &ctx);
    if (!spot.field) return false;
    // Check on a scratch value first, so a bad value leaves the field as it was.
    // References resolve while reading and report without failing the read: count the lines too.
    const size_t before = ctx.errorCount();
    if (!spot.field->check(value, ctx) || ctx.errorCount() != before) return false;
    // The same JSON is read a second time, now into the member itself.
    return spot.field->read(spot.member, value, ctx);
}

std::optional<nlohmann::json> ComponentRegistry::GetFieldValue(const Component& c,
                                                               std::string_view fieldPath) const {
    const ComponentType* type = TypeOf(c);
    if (!type) return std::nullopt;
    // Reading changes nothing; the walk just shares the non-const path code.
    FieldSpot spot = FindSpot(*type, const_cast<Component&>(c), fieldPath, nullptr);
    // The walk got no context, so a wrong path shows only as nullopt.
    if (!spot.field) return std::nullopt;
    nlohmann::json value;
    spot.field->write(spot.member, value);
    return value;
}

void ComponentRegistry::RemapReferences(Component& copy, const CloneMap& map) const {
    const ComponentType* type = TypeOf(copy);
    // Without a registered type there is no field list to walk, so the references stay as they
    // were copied.
    if (!type) return;
    void* object = type->object(copy);
    for (const FieldInfo& f : type->info->fields) f.remap(f.address(object), map);
}

void ComponentRegistry::InstallCloneFixup(Runtime& runtime) const {
    runtime.SetCloneFixup(
        [this](Component& copy, const Component&, const CloneMap& map) { RemapReferences(copy, map); });
}

bool SetFieldValue(Component& c, std::string_view fieldPath, const nlohmann::json& value) {
    return ComponentRegistry::Global().SetFieldValue(c, fieldPath, value);
}

std::optional<nlohmann::json> GetFieldValue(const Component& c, std::string_view fieldPath) {
    return ComponentRegistry::Global().GetFieldValue(c, fieldPath);
}

}  // namespace hh
