/*
 * Reads a scene or template file into a flat list of planned objects and reports the problems it
 * finds on the way. Expansion comes first: entries become objects, placements pull in the objects
 * of their template recursively, and placement keys and overrides are applied on top. Parents and
 * references are kept as ids during that pass, because they may name objects further down. Finish
 * then turns parent ids into indexes, sorts parents first and checks the references. The reader
 * shares one problem count across all steps, and a plan is handed out when that count is still
 * zero.
 */
#include "engine/data/ScenePlan.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/data/FieldCodec.h"
#include "engine/data/JsonFile.h"

namespace hh {

namespace {

// How an entry reached Apply: a plain object, an entry with "template", or a value under
// "overrides". It decides which keys are allowed, since an override may not change the id,
// template or parent.
enum class EntryKind { Object, Placement, Override };

bool ValidId(const std::string& id) {
    // '.' joins template scopes, '/' and '#' belong to reference syntax.
    return !id.empty() && id.find_first_of("./# \t\n") == std::string::npos;
}

bool IsKey(std::string_view key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

// Reads a scene or template file into a plan, placing templates recursively.
class PlanReader {
  public:
    PlanReader(const ContentIndex& index, const ComponentRegistry& registry, const LineReporter& report,
               ScenePlan& plan)
        : index_(index), registry_(registry), report_(report), plan_(plan) {}

    // An unknown key or a wrong "objects" value does not stop the reading, so one run can report
    // further problems; the count makes Finish fail. A scene without "objects" gives an empty
    // plan, whereas a template must have that array.
    bool ReadScene(const ContentIndex::Entry& entry) {
        plan_.name_ = entry.name;
        plan_.file_ = entry.display;
        const nlohmann::json* doc = Load(entry);
        if (!doc) return false;
        if (!doc->is_object()) {
            Problem(entry.display + ": expected an object {\"scene\": ..., \"objects\": [...]}");
            return false;
        }
        for (auto it = doc->begin(); it != doc->end(); ++it)
            if (!IsKey(it.key(), {"scene", "objects"}))
                Problem(entry.display + ": unknown key \"" + it.key() + "\"");
        // The file's own scope has no prefix, so ids written at the top level are the full ids.
        auto scope = std::make_shared<IdScope>();
        if (auto it = doc->find("objects"); it != doc->end()) {
            if (!it->is_array())
                Problem(entry.display + ": \"objects\" must be an array");
            else
                ExpandList(*it, entry.display, scope);
        }
        return Finish();
    }

    // Builds a placement entry in memory and expands it like one from a scene. With root "base"
    // and child "bulb" the plan holds "base" and "base.bulb".
    bool ReadTemplate(const ContentIndex::Entry& entry) {
        plan_.name_ = entry.name;
        plan_.file_ = entry.display;
        const Template* t = FindTemplate(entry.name);
        if (!t) return false;
        nlohmann::json placement = {{"id", t->rootLocal}, {"template", entry.name}};
        auto scope = std::make_shared<IdScope>();
        ExpandObject(placement, 0, entry.display, scope, true);
        return Finish();
    }

  private:
    // The cached result for one template. A null objects pointer marks a template that cannot be
    // placed, and rootLocal is the root's id as the template writes it.
    struct Template {
        const ContentIndex::Entry* entry = nullptr;
        const nlohmann::json* objects = nullptr;
        std::string rootLocal;
    };

    // Problems go through here so that they are counted as well as reported; Finish decides by the
    // count.
    void Problem(const std::string& line) {
        ++problems_;
        report_(line);
    }

    // The context checks values without building, sends its errors to Problem and queues
    // references in pending_. It captures this reader and takes the scope as a raw pointer, so it
    // must not outlive the reader or the origin.
    LoadContext Context(const ScenePlan::Origin& o) {
        LoadContext ctx(LoadContext::Mode::Check, &registry_,
                        [this](const std::string& line) { Problem(line); });
        ctx.SetFile(o.file);
        ctx.SetObject(o.object);
        ctx.SetScope(o.scope.get());
        ctx.SetPending(&pending_);
        return ctx;
    }

    // Objects, components and fields keep the returned pointer. origins_ is a deque because its
    // push_back leaves existing elements in place; a vector could move them and leave those
    // pointers dangling.
    const ScenePlan::Origin* NewOrigin(std::string file, std::shared_ptr<const IdScope> scope,
                                       std::string object) {
        plan_.origins_.push_back({std::move(file), std::move(scope), std::move(object)});
        return &plan_.origins_.back();
    }

    // The plan takes over the parsed document because planned fields point at values inside it.
    // Each document has its own allocation, so its address holds when documents_ grows.
    const nlohmann::json* Load(const ContentIndex::Entry& entry) {
        auto doc = ReadJsonFile(entry.path, entry.display, [this](const std::string& l) { Problem(l); });
        if (!doc) return nullptr;
        plan_.documents_.push_back(std::make_unique<nlohmann::json>(std::move(*doc)));
        return plan_.documents_.back().get();
    }

    // A template's file, read and checked once per plan; nullptr (reported) when it cannot be placed.
    const Template* FindTemplate(const std::string& name) {
        auto cached = templates_.find(name);
        if (cached != templates_.end()) return cached->second.objects ? &cached->second : nullptr;
        // The cache entry is made before any check, so a failed template is remembered too and its
        // file problems are not reported again for the next placement. Map entries stay put when
        // others are added, so a returned pointer remains usable while nested templates load.
        Template& t = templates_[name];
        t.entry = index_.FindTemplate(name);
        // Nothing is reported here; ExpandObject does it, because it knows which placement asked
        // for the name.
        if (!t.entry) return nullptr;
        const nlohmann::json* doc = Load(*t.entry);
        if (!doc) return nullptr;
        const std::string& file = t.entry->display;
        if (!doc->is_object()) {
            Problem(file + ": expected an object {\"template\": ..., \"objects\": [...]}");
            return nullptr;
        }
        for (auto it = doc->begin(); it != doc->end(); ++it)
            if (!IsKey(it.key(), {"template", "objects"}))
                Problem(file + ": unknown key \"" + it.key() + "\"");
        auto objects = doc->find("objects");
        if (objects == doc->end() || !objects->is_array()) {
            Problem(file + ": \"objects\" must be an array");
            return nullptr;
        }
        // The root is found before expansion because its id has to map to the placement's id. For
        // two roots "a" and "b" the message ends in: found 2: "a" "b".
        std::vector<std::string> roots;
        for (const auto& o : *objects)
            if (o.is_object() && !o.contains("parent") && o.contains("id") && o["id"].is_string())
                roots.push_back(o["id"].get<std::string>());
        if (roots.size() != 1) {
            std::string found = roots.empty() ? "none" : std::to_string(roots.size()) + ":";
            for (const auto& r : roots) found += " \"" + r + "\"";
            Problem(file + ": a template needs exactly one root object (one without \"parent\"), found " +
                    found);
            return nullptr;
        }
        // Set once all checks have passed, since a non-null objects pointer is what later lookups
        // take as success.
        t.objects = &*objects;
        t.rootLocal = roots.front();
        return &t;
    }

    void ExpandList(const nlohmann::json& objects, const std::string& file,
                    const std::shared_ptr<IdScope>& scope) {
        for (size_t i = 0; i < objects.size(); ++i) ExpandObject(objects[i], i, file, scope, false);
    }

    // Adds one entry to the plan, either as a single object or as a whole template. The scope
    // turns the local id into the full one, and file and position name the entry until its id is
    // known. A failure ends this entry but not the list around it.
    void ExpandObject(const nlohmann::json& entry, size_t position, const std::string& file,
                      const std::shared_ptr<IdScope>& scope, bool synthetic) {
        const std::string at = file + ": objects[" + std::to_string(position) + "]";
        if (!entry.is_object()) {
            Problem(at + ": expected an object with an \"id\"");
            return;
        }
        auto idIt = entry.find("id");
        if (idIt == entry.end() || !idIt->is_string()) {
            Problem(at + ": expected an \"id\" string");
            return;
        }
        const std::string local = idIt->get<std::string>();
        if (!ValidId(local)) {
            Problem(at + ": id \"" + local + "\" must be non-empty without '.', '/', '#' or spaces");
            return;
        }
        const std::string fullId = scope->Full(local);
        const ScenePlan::Origin* origin = NewOrigin(file, scope, local);

        auto templateIt = entry.find("template");
        if (templateIt == entry.end()) {
            size_t index = Insert(fullId, origin);
            if (index == kNone) return;
            // The id serves as the name unless a "name" key replaces it in Apply.
            plan_.objects_[index].name = local;
            Apply(entry, index, origin, EntryKind::Object);
            return;
        }

        // A template placement: the template's root becomes this object.
        LoadContext ctx = Context(*origin);
        // Checked before expanding, so the error names the placement and not an object inside the
        // template. The id is not marked broken, because an object with it exists and references
        // to it can resolve.
        if (plan_.byId_.count(fullId)) {
            ctx.Error("duplicate id (another object of this file has it)");
            return;
        }
        if (!templateIt->is_string()) {
            auto f = ctx.EnterField("template");
            ctx.Error("expected a template name");
            broken_.push_back(fullId);
            return;
        }
        const std::string name = templateIt->get<std::string>();
        // If A places B and B places A, the stack holds A and B when the second A is met. Without
        // this test the recursion would not end. Placing one template twice side by side is fine,
        // as its name is popped after each expansion.
        if (std::find(stack_.begin(), stack_.end(), name) != stack_.end()) {
            ctx.Error("template \"" + name + "\" places itself");
            broken_.push_back(fullId);
            return;
        }
        const Template* t = FindTemplate(name);
        if (!t) {
            // A template that is in the index but failed has had its problem reported by
            // FindTemplate, so an error is added here for unknown names alone.
            if (!index_.FindTemplate(name)) ctx.Error("unknown template \"" + name + "\"");
            broken_.push_back(fullId);
            return;
        }
        // Inside placement "lamp" of a template with root "base" and child "bulb", "base" becomes
        // "lamp" and "bulb" becomes "lamp.bulb". The objects keep this scope through their
        // origins, so references and parents written in the template are looked up within the same
        // placement.
        auto inner = std::make_shared<IdScope>();
        inner->prefix = fullId + ".";
        inner->rootLocal = t->rootLocal;
        inner->rootFull = fullId;
        // The objects of this placement are appended from here on. FindIn uses the mark to accept
        // this placement's objects and no earlier ones.
        const size_t first = plan_.objects_.size();
        stack_.push_back(name);
        ExpandList(*t->objects, t->entry->display, inner);
        stack_.pop_back();
        auto root = FindIn(first, fullId);
        if (root == kNone) {
            broken_.push_back(fullId);  // the template's own root failed; already reported
            return;
        }
        // The entry made by ReadTemplate has no keys besides its id and template name, so there is
        // nothing to apply.
        if (synthetic) return;
        // Runs after the template's own entries were applied, so the placement's values win.
        // Overrides follow and win over both, and with nested templates the outermost file has the
        // last word.
        Apply(entry, root, origin, EntryKind::Placement);

        auto overrides = entry.find("overrides");
        if (overrides == entry.end()) return;
        if (!overrides->is_object()) {
            auto f = ctx.EnterField("overrides");
            ctx.Error("expected an object of template object ids");
            return;
        }
        for (auto it = overrides->begin(); it != overrides->end(); ++it) {
            const std::string& key = it.key();
            size_t target = FindIn(first, inner->Full(key));
            if (target == kNone) {
                auto f = ctx.EnterField("overrides." + key);
                ctx.Error("template \"" + name + "\" has no object \"" + key + "\"");
                continue;
            }
            // The label names the object as this file sees it: for placement "lamp", key "base"
            // (the root) gives "lamp" and key "bulb" gives "lamp.bulb".
            std::string label = key == t->rootLocal ? local : local + "." + key;
            const ScenePlan::Origin* o = NewOrigin(file, scope, label);
            if (!it->is_object()) {
                LoadContext c = Context(*o);
                c.Error("an override must be an object");
                continue;
            }
            Apply(*it, target, o, EntryKind::Override);
        }
    }

    static constexpr size_t kNone = static_cast<size_t>(-1);

    // Adds an empty object and returns its index, or kNone after reporting a duplicate. The index
    // is taken before the push, when the size still equals the new object's position.
    size_t Insert(const std::string& fullId, const ScenePlan::Origin* origin) {
        if (plan_.byId_.count(fullId)) {
            LoadContext ctx = Context(*origin);
            ctx.Error("duplicate id (another object of this file has it)");
            return kNone;
        }
        plan_.byId_[fullId] = plan_.objects_.size();
        ScenePlan::Object o;
        o.id = fullId;
        o.origin = origin;
        plan_.objects_.push_back(std::move(o));
        return plan_.objects_.size() - 1;
    }

    size_t FindIn(size_t first, const std::string& fullId) const {
        auto it = plan_.byId_.find(fullId);
        return it != plan_.byId_.end() && it->second >= first ? it->second : kNone;
    }

    // True for a broken placement and for ids beneath it. If "lamp" is broken, "lamp.bulb" matches
    // but "lampshade" does not, because the next character has to be a dot.
    bool IsBroken(const std::string& id) const {
        for (const std::string& b : broken_)
            if (id == b || (id.size() > b.size() && id.compare(0, b.size(), b) == 0 && id[b.size()] == '.'))
                return true;
        return false;
    }

    // Reads into a temporary first, so a value that fails to decode leaves the earlier one in
    // place.
    template <class V>
    void ReadProperty(LoadContext& ctx, const char* key, const nlohmann::json& value, V& into) {
        auto f = ctx.EnterField(key);
        V v{};
        if (ReadValue<V>(value, v, ctx)) into = v;
    }

    // Applies the keys of an object entry, a placement or an override to a planned object.
    void Apply(const nlohmann::json& entry, size_t index, const ScenePlan::Origin* origin, EntryKind kind) {
        LoadContext ctx = Context(*origin);
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            const nlohmann::json& value = it.value();
            // Keys missing from the entry leave the object as it was, which is what lets
            // placements and overrides state just their changes.
            ScenePlan::Object& o = plan_.objects_[index];
            if (key == "id" || key == "template" || key == "overrides") {
                if (kind == EntryKind::Override) {
                    auto f = ctx.EnterField(key);
                    ctx.Error("cannot be overridden");
                } else if (key == "overrides" && kind == EntryKind::Object) {
                    auto f = ctx.EnterField(key);
                    ctx.Error("only a template placement has overrides");
                }
            } else if (key == "name") {
                ReadProperty(ctx, "name", value, o.name);
            } else if (key == "tag") {
                ReadProperty(ctx, "tag", value, o.tag);
            } else if (key == "layer") {
                ReadProperty(ctx, "layer", value, o.layer);
            } else if (key == "active") {
                ReadProperty(ctx, "active", value, o.active);
            } else if (key == "position") {
                ReadProperty(ctx, "position", value, o.position);
            } else if (key == "rotation") {
                ReadProperty(ctx, "rotation", value, o.rotation);
            } else if (key == "scale") {
                // A single number scales all three axes: 2 becomes {2, 2, 2}.
                if (value.is_number()) {
                    float s = 1.0f;
                    ReadProperty(ctx, "scale", value, s);
                    o.scale = {s, s, s};
                } else {
                    ReadProperty(ctx, "scale", value, o.scale);
                }
            } else if (key == "parent") {
                auto f = ctx.EnterField("parent");
                if (kind == EntryKind::Override) {
                    ctx.Error("cannot be overridden");
                } else if (value.is_null()) {
                    o.parentId.clear();
                } else if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
                    ctx.Error("expected the id of another object of this file");
                } else {
                    std::string id = value.get<std::string>();
                    // A leading '#' is optional, so "#door" and "door" name the same parent.
                    if (id[0] == '#') id.erase(0, 1);
                    // Stored as an id because the parent may come later in the file;
                    // ResolveParents looks it up. The scope is that of the writing file, so a
                    // placement's parent is sought beside the placement and not inside its
                    // template.
                    o.parentId = origin->scope->Full(id);
                    o.parentWritten = id;
                    o.parentOrigin = origin;
                }
            } else if (key == "components") {
                ApplyComponents(value, index, origin, ctx);
            } else {
                auto f = ctx.EnterField(key);
                ctx.Error("unknown key of an object");
            }
        }
    }

    // Merges a component list into the object's existing components. The count of entries per type
    // starts anew with each list, so the first entry of a type in an override meets the first
    // component of that type from the template.
    void ApplyComponents(const nlohmann::json& list, size_t index, const ScenePlan::Origin* origin,
                         LoadContext& ctx) {
        if (!list.is_array()) {
            auto f = ctx.EnterField("components");
            ctx.Error("expected an array of components");
            return;
        }
        std::map<const ComponentType*, size_t> seen;  // entries of each type so far
        for (size_t k = 0; k < list.size(); ++k) {
            const nlohmann::json& entry = list[k];
            // find is called on objects alone; for other values end() stands in and the test below
            // reports the entry.
            auto typeIt = entry.is_object() ? entry.find("type") : entry.end();
            if (!entry.is_object() || typeIt == entry.end() || !typeIt->is_string()) {
                auto f = ctx.EnterField("components");
                auto i = ctx.EnterIndex(k);
                ctx.Error("expected a component {\"type\": \"TypeName\", ...}");
                continue;
            }
            const std::string typeName = typeIt->get<std::string>();
            ctx.SetComponent(typeName);
            const ComponentType* type = registry_.Find(typeName);
            if (!type) {
                ctx.Error("unknown component type");
                ctx.SetComponent("");
                continue;
            }
            // The n-th entry of a type overrides the n-th component of that type, or adds one.
            size_t nth = seen[type]++;
            auto& comps = plan_.objects_[index].components;
            ScenePlan::Component* target = nullptr;
            // nth goes down on components of the same type and no others. For the second entry it
            // starts at 1, so the first match lowers it to 0 and the second match is taken. If
            // there are too few, target stays null and a component is added.
            for (auto& c : comps)
                if (c.type == type && nth-- == 0) {
                    target = &c;
                    break;
                }
            if (!target) {
                comps.push_back(ScenePlan::Component{type, true, {}, origin});
                target = &comps.back();
            }
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                const std::string& key = it.key();
                if (key == "type") continue;
                ctx.SetField(key);
                if (key == "enabled") {
                    bool on = true;
                    if (ReadValue<bool>(it.value(), on, ctx)) target->enabled = on;
                } else if (const FieldInfo* f = type->info->FindField(key)) {
                    // A value is stored once its check has passed, so the builder can decode it
                    // again without a new error. The plan keeps a pointer into the document and
                    // the origin, not the decoded result.
                    if (f->check(it.value(), ctx)) {
                        ScenePlan::Field value{f, &it.value(), origin};
                        // A field has at most one value per component: a later one replaces the
                        // earlier together with its origin, so problem lines point at the file
                        // whose value is used.
                        auto same = std::find_if(target->fields.begin(), target->fields.end(),
                                                 [&](const ScenePlan::Field& x) { return x.info == f; });
                        if (same != target->fields.end())
                            *same = value;
                        else
                            target->fields.push_back(value);
                    }
                } else {
                    ctx.Error("unknown field");
                }
                // Clears the name so that later errors from this shared context are not pinned on
                // this field.
                ctx.SetField("");
            }
            ctx.SetComponent("");
        }
    }

    // Turns parent ids into indexes, which needs the full object list, then looks for cycles.
    // Objects without a parent id keep -1 and become roots.
    void ResolveParents() {
        auto& objects = plan_.objects_;
        for (auto& o : objects) {
            if (o.parentId.empty()) continue;
            auto it = plan_.byId_.find(o.parentId);
            if (it == plan_.byId_.end()) {
                if (IsBroken(o.parentId)) {
                    ++problems_;  // the broken placement was reported already; the load still fails
                    continue;
                }
                LoadContext ctx = Context(*o.parentOrigin);
                auto f = ctx.EnterField("parent");
                ctx.Error("\"" + o.parentWritten + "\" is not an object of this file");
                continue;
            }
            o.parent = static_cast<int>(it->second);
        }
        // Cycles: walk each chain of parents once.
        std::vector<int> state(objects.size(), 0);  // 0 new, 1 on the current walk, 2 done
        for (size_t i = 0; i < objects.size(); ++i) {
            std::vector<int> chain;
            int j = static_cast<int>(i);
            // The walk stops at a root, at an object finished earlier, or at one already on this
            // walk; the last case is a cycle. Each object is entered once over all walks.
            while (j >= 0 && state[static_cast<size_t>(j)] == 0) {
                state[static_cast<size_t>(j)] = 1;
                chain.push_back(j);
                j = objects[static_cast<size_t>(j)].parent;
            }
            if (j >= 0 && state[static_cast<size_t>(j)] == 1) {
                // The chain may lead into the cycle from outside. If a has parent b, b has c and c
                // has b, the chain is a, b, c and the ring starts at b: "b -> c -> b". The links
                // of b and c are cut, while a keeps its parent.
                auto start = std::find(chain.begin(), chain.end(), j);
                std::string ring;
                for (auto it = start; it != chain.end(); ++it)
                    ring += objects[static_cast<size_t>(*it)].id + " -> ";
                ring += objects[static_cast<size_t>(j)].id;
                LoadContext ctx = Context(*objects[static_cast<size_t>(j)].origin);
                ctx.Error("parent cycle " + ring);
                for (auto it = start; it != chain.end(); ++it) objects[static_cast<size_t>(*it)].parent = -1;
            }
            // Marking the whole chain done stops a later walk that reaches the same cycle from
            // reporting it again.
            for (int c : chain) state[static_cast<size_t>(c)] = 2;
        }
    }

    // Puts every parent before its children: roots in file order, each followed by its subtree, siblings in
    // file order (so a child may be written before its parent without changing the scene).
    void OrderParentsFirst() {
        // Relies on resolved parents without cycles: objects in a cycle would hang below no root,
        // would not reach the stack and would be lost from the plan.
        auto& objects = plan_.objects_;
        std::vector<std::vector<size_t>> children(objects.size());
        std::vector<size_t> stack;
        // Going backwards leaves the first root on top of the stack. For c (parent b), a, b
        // (parent a), d in the file, the order comes out as a, b, c, d.
        for (size_t i = objects.size(); i-- > 0;) {
            if (objects[i].parent >= 0)
                children[static_cast<size_t>(objects[i].parent)].push_back(i);
            else
                stack.push_back(i);
        }
        std::vector<size_t> order;
        order.reserve(objects.size());
        while (!stack.empty()) {
            size_t i = stack.back();
            stack.pop_back();
            order.push_back(i);
            // children[i] was filled back to front, which is the order the stack wants.
            stack.insert(stack.end(), children[i].begin(), children[i].end());
        }
        // Maps old positions to new ones. In that example b moves from 2 to 1, so c's parent index
        // changes from 2 to 1.
        std::vector<int> newIndex(objects.size());
        for (size_t k = 0; k < order.size(); ++k) newIndex[order[k]] = static_cast<int>(k);
        std::vector<ScenePlan::Object> sorted;
        sorted.reserve(objects.size());
        for (size_t k : order) {
            sorted.push_back(std::move(objects[k]));
            if (sorted.back().parent >= 0)
                sorted.back().parent = newIndex[static_cast<size_t>(sorted.back().parent)];
        }
        objects = std::move(sorted);
        // The map still holds the old positions, and both CheckReferences and IndexOf depend on
        // it, so it is rebuilt.
        plan_.byId_.clear();
        for (size_t k = 0; k < objects.size(); ++k) plan_.byId_[objects[k].id] = k;
    }

    // Makes sure that each queued reference has a target. One into a broken placement is counted
    // without a line, since the placement itself was reported.
    void CheckReferences() {
        for (PendingRef& p : pending_) {
            auto it = plan_.byId_.find(p.fullId);
            if (it == plan_.byId_.end()) {
                if (IsBroken(p.fullId))
                    ++problems_;
                else
                    Problem(p.where + ": reference \"" + p.request.text + "\" points to nothing");
                continue;
            }
            if (p.request.wantsObject) continue;
            const auto& comps = plan_.objects_[it->second].components;
            std::string why;
            // No components exist yet, so each type's prototype stands in for them. The builder
            // makes the same choice with PickComponent on the live components, so the two calls
            // should be changed together.
            int k = PickComponent(
                p.request, comps.size(), [&](size_t i) { return comps[i].type->name.c_str(); },
                [&](size_t i) -> const hh::Component* { return &comps[i].type->Prototype(); }, why);
            if (k < 0) {
                Problem(p.where + ": " + why);
                continue;
            }
            if (p.request.verify) {
                std::string problem = p.request.verify(comps[static_cast<size_t>(k)].type->Prototype());
                if (!problem.empty()) Problem(p.where + ": " + problem);
            }
        }
    }

    // The order matters: sorting needs resolved parents and a clean count. References are checked
    // even after earlier problems, so that those are reported in the same run.
    bool Finish() {
        ResolveParents();
        if (problems_ == 0) OrderParentsFirst();
        CheckReferences();
        return problems_ == 0;
    }

    const ContentIndex& index_;
    const ComponentRegistry& registry_;
    const LineReporter& report_;
    ScenePlan& plan_;
    size_t problems_ = 0;
    std::vector<PendingRef> pending_;
    std::vector<std::string>
        broken_;  // placements that could not be expanded: references into them stay quiet
    std::vector<std::string> stack_;  // templates being placed, to catch a template placing itself
    std::map<std::string, Template> templates_;
};

ScenePlan::ScenePlan() = default;
ScenePlan::~ScenePlan() = default;

std::unique_ptr<ScenePlan> ScenePlan::ReadScene(const ContentIndex& index, const ContentIndex::Entry& scene,
                                                const ComponentRegistry& registry,
                                                const LineReporter& report) {
    auto plan = std::make_unique<ScenePlan>();
    PlanReader reader(index, registry, report, *plan);
    // A plan with any problem is dropped whole, including the documents and origins it owns.
    if (!reader.ReadScene(scene)) return nullptr;
    return plan;
}

std::unique_ptr<ScenePlan> ScenePlan::ReadTemplate(const ContentIndex& index, const ContentIndex::Entry& tmpl,
                                                   const ComponentRegistry& registry,
                                                   const LineReporter& report) {
    auto plan = std::make_unique<ScenePlan>();
    PlanReader reader(index, registry, report, *plan);
    if (!reader.ReadTemplate(tmpl)) return nullptr;
    return plan;
}

// The map is keyed by std::string, so the view is copied for the lookup. The result matches
// positions in objects(), which the builder relies on to find the built object.
int ScenePlan::IndexOf(std::string_view id) const {
    auto it = byId_.find(std::string(id));
    return it == byId_.end() ? -1 : static_cast<int>(it->second);
}

}  // namespace hh
