#pragma once
// A scene file read, expanded and checked, ready to be built: templates are placed (their objects named
// "<placement>.<id>"), overrides applied, parents resolved (parents come before their children), every field
// value decoded once into a scratch value and every reference checked against the objects of the file.
// Building from a plan cannot fail, so a scene is either built whole or not at all.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentIndex.h"
#include "engine/data/LoadContext.h"
#include "engine/math/Vec3.h"

namespace hh {

class ScenePlan {
  public:
    // Where a value is written: the file, the id scope of its template placement, and the object's id as
    // that file names it (problem lines use these).
    struct Origin {
        std::string file;
        std::shared_ptr<const IdScope> scope;
        std::string object;
    };
    struct Field {
        const FieldInfo* info = nullptr;
        const nlohmann::json* value = nullptr;
        const Origin* origin = nullptr;
    };
    struct Component {
        const ComponentType* type = nullptr;
        bool enabled = true;
        std::vector<Field> fields;
        const Origin* origin = nullptr;
    };
    struct Object {
        std::string id;  // unique in the scene
        const Origin* origin = nullptr;
        std::string name;
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        Vec3 position;
        Vec3 rotation;  // Euler degrees
        Vec3 scale = Vec3::One();
        std::vector<Component> components;
        int parent = -1;  // index into objects(), always lower than this object's own
        // While reading: the parent's id and where it was named.
        std::string parentId;
        std::string parentWritten;
        const Origin* parentOrigin = nullptr;
    };

    ScenePlan();
    ~ScenePlan();  // where the documents' type is complete

    // Reads a scene file; nullptr once every problem has been reported.
    static std::unique_ptr<ScenePlan> ReadScene(const ContentIndex& index, const ContentIndex::Entry& scene,
                                                const ComponentRegistry& registry,
                                                const LineReporter& report);
    // Reads a template file on its own, as if placed once under its root id.
    static std::unique_ptr<ScenePlan> ReadTemplate(const ContentIndex& index, const ContentIndex::Entry& tmpl,
                                                   const ComponentRegistry& registry,
                                                   const LineReporter& report);

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    const std::vector<Object>& objects() const { return objects_; }
    // Index of the object with this id, or -1.
    int IndexOf(std::string_view id) const;

  private:
    friend class PlanReader;
    std::string name_;
    std::string file_;
    std::vector<Object> objects_;
    std::unordered_map<std::string, size_t> byId_;
    // Field values point into these documents; origins are pointed at by objects, components and fields.
    std::vector<std::unique_ptr<nlohmann::json>> documents_;
    std::deque<Origin> origins_;
};

}  // namespace hh
