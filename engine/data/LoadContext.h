#pragma once
// Where a value being read comes from, and where its problems are reported. Codecs see it as the third
// argument of FieldCodec<V>::Read:
//
//   static bool Read(const nlohmann::json& j, Clip& out, hh::LoadContext& ctx) {
//       if (!j.is_string()) return false;                     // the caller reports "expected ..." for you
//       if (!Known(j)) { ctx.Error("no clip named " + j.dump()); return false; }   // or say it yourself
//       ...
//   }
//   auto nested = ctx.EnterField("volume");   // problems inside name the path "clip.volume" until it ends
//
// Every problem becomes one line naming file, object, component and field, e.g.
//   content/scenes/Level3.json: object "gate2" component "BoxCollider" field "size": expected an array of 3
//   numbers
//
// References ("#objectId", "#objectId/ComponentType") are not resolved while reading: Reference() keeps the
// request and the loader calls its `apply` once every object of the file exists. `apply` writes through a
// pointer into the value being read, so codecs of values holding references must read them in place (into the
// `out` they were given, never into a local that is copied afterwards).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace hh {

class Component;
class ComponentRegistry;
class GameObject;

struct RefRequest {
    std::string text;           // as written, for messages
    std::string id;             // the object id (after '#', before '/')
    std::string componentType;  // after '/', empty when none was named
    bool wantsObject = true;    // a Ref<GameObject>; otherwise a component reference
    // Component references: whether a component is of the wanted type.
    bool (*accepts)(const Component&) = nullptr;
    const char* targetLabel = "";  // the wanted type, for messages
    // Extra check on the chosen component (bindings check their operation); returns a problem or "".
    std::function<std::string(const Component& chosen)> verify;
    std::function<void(GameObject* object, Component* component)> apply;
};

// A reference kept until the whole file exists, with the place it was written.
struct PendingRef {
    RefRequest request;
    std::string fullId;  // the id after template scoping
    std::string where;   // the location prefix of its line
};

// How ids written in a file map to the ids of the loaded scene: a template placed as "truck1" names its
// own objects "truck1.<id>" and its root "truck1".
struct IdScope {
    std::string prefix;     // "" in a scene file, "truck1." inside a placed template
    std::string rootLocal;  // the template's root id as written in the template
    std::string rootFull;   // the placement's id
    std::string Full(std::string_view localId) const;
};

class LoadContext {
  public:
    enum class Mode {
        Check,      // values go into throwaway instances; references are only checked
        Build,      // values go into the scene's components; references resolve when the file is complete
        Immediate,  // a value set at run time (the animator): references resolve now, by object path
    };
    using Reporter = std::function<void(const std::string& line)>;

    LoadContext(Mode mode, const ComponentRegistry* registry, Reporter reporter);

    // ---- for codecs
    // Reports one problem with the value being read.
    void Error(std::string_view message);
    size_t errorCount() const { return errors_; }
    Mode mode() const { return mode_; }
    const ComponentRegistry* registry() const { return registry_; }

    // Names a nested part of the value until the returned guard ends: EnterField("time") -> "levels[2].time".
    class Nested {
      public:
        Nested(LoadContext& ctx, size_t restore) : ctx_(&ctx), restore_(restore) {}
        Nested(Nested&& o) noexcept : ctx_(o.ctx_), restore_(o.restore_) { o.ctx_ = nullptr; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        Nested& operator=(Nested&&) = delete;
        ~Nested();

      private:
        LoadContext* ctx_;
        size_t restore_;
    };
    [[nodiscard]] Nested EnterField(std::string_view name);
    [[nodiscard]] Nested EnterIndex(size_t index);

    // Parses "#id" or "#id/ComponentType" into `request` (reporting a line when it is neither).
    bool ParseReference(const nlohmann::json& value, RefRequest& request);
    // Keeps (or, at run time, resolves) a parsed reference.
    void Reference(RefRequest request);

    // ---- for the loader
    void SetFile(std::string file) { file_ = std::move(file); }
    void SetObject(std::string object) { object_ = std::move(object); }
    void SetComponent(std::string component) { component_ = std::move(component); }
    void SetField(std::string field) { field_ = std::move(field); }
    void SetScope(const IdScope* scope) { scope_ = scope; }
    void SetPending(std::vector<PendingRef>* pending) { pending_ = pending; }
    // A live component whose object path and type name stand in for object and component in lines; worked
    // out only when a line is written (the animator sets values every frame).
    void SetSubject(const Component* subject) { subject_ = subject; }
    const std::string& field() const { return field_; }
    // "file: object "id" component "Type" field "path"" for the current place.
    std::string Where() const;

  private:
    friend class Nested;
    void ResolveNow(RefRequest& request);

    Mode mode_;
    const ComponentRegistry* registry_;
    Reporter reporter_;
    size_t errors_ = 0;
    std::string file_, object_, component_, field_;
    const IdScope* scope_ = nullptr;
    std::vector<PendingRef>* pending_ = nullptr;
    const Component* subject_ = nullptr;
};

// Picks the component a reference names among an object's components: the one of the named type (it must
// also be of the wanted type), else the first of the wanted type. Returns its index, or -1 with `why` set.
int PickComponent(const RefRequest& request, size_t count,
                  const std::function<const char*(size_t)>& typeNameAt,
                  const std::function<const Component*(size_t)>& instanceAt, std::string& why);

}  // namespace hh
