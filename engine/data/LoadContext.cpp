/*
 * Tracks the place in a content file that is being read, so that a problem becomes one located
 * line, and carries references from their text to a chosen component. Guards from EnterField and
 * EnterIndex grow and trim one shared path string, which Where() prints. ParseReference fills a
 * request and Reference routes it by mode: Immediate resolves it at once in the running game,
 * while Check and Build queue it with its full id and place.
 */
#include "engine/data/LoadContext.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hh {

// With prefix "truck1.", rootLocal "body" and rootFull "truck1", the id "body" becomes "truck1"
// and "wheel" becomes "truck1.wheel".
std::string IdScope::Full(std::string_view localId) const {
    if (!rootLocal.empty() && localId == rootLocal) return rootFull;
    return prefix + std::string(localId);
}

LoadContext::LoadContext(Mode mode, const ComponentRegistry* registry, Reporter reporter)
    : mode_(mode), registry_(registry), reporter_(std::move(reporter)) {}

// Cuts the path back to its length before the guard; a moved-from guard holds null and leaves the
// path alone. Guards have to end in reverse order of creation, because resizing to a longer saved
// length would pad the path with zero characters.
LoadContext::Nested::~Nested() {
    if (ctx_) ctx_->field_.resize(restore_);
}

LoadContext::Nested LoadContext::EnterField(std::string_view name) {
    // Measured before the dot is added, so that the guard takes the dot away too.
    size_t restore = field_.size();
    if (!field_.empty()) field_ += '.';
    field_ += name;
    return Nested(*this, restore);
}

LoadContext::Nested LoadContext::EnterIndex(size_t index) {
    size_t restore = field_.size();
    field_ += '[';
    field_ += std::to_string(index);
    field_ += ']';
    return Nested(*this, restore);
}

std::string LoadContext::Where() const {
    std::string place;
    auto part = [&](const char* label, const std::string& value) {
        if (value.empty()) return;
        if (!place.empty()) place += ' ';
        place += label;
        place += " \"";
        place += value;
        place += '"';
    };
    // An object name that has been set takes precedence over the live component.
    if (subject_ && object_.empty()) {
        part("object", subject_->attached() ? subject_->gameObject().Path() : std::string("(detached)"));
        part("component", subject_->TypeName());
    }
    part("object", object_);
    part("component", component_);
    part("field", field_);
    if (file_.empty()) return place;
    return place.empty() ? file_ : file_ + ": " + place;
}

void LoadContext::Error(std::string_view message) {
    ++errors_;
    std::string where = Where();
    std::string line = where.empty() ? std::string(message) : where + ": " + std::string(message);
    if (reporter_)
        reporter_(line);
    else
        Log::Error(line);
}

bool LoadContext::ParseReference(const nlohmann::json& value, RefRequest& request) {
    const char* expected = "expected a reference \"#objectId\" or \"#objectId/ComponentType\"";
    if (!value.is_string()) {
        Error(expected);
        return false;
    }
    const std::string& s = value.get_ref<const std::string&>();
    if (s.size() < 2 || s[0] != '#') {
        Error(std::string(expected) + ", not " + value.dump());
        return false;
    }
    request.text = s;
    if (mode_ == Mode::Immediate) {
        // Run-time references are object paths, which contain '/' themselves; ResolveNow sorts them out.
        request.id = s.substr(1);
        return true;
    }
    size_t slash = s.find('/');
    // In "#gate2/BoxCollider" the slash is at 6, so the id is the 5 characters "gate2" and the
    // type is "BoxCollider".
    request.id = s.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    if (slash != std::string::npos) request.componentType = s.substr(slash + 1);
    // Refuses "#/Door" (no id), "#gate2/" (no type) and "#a/b/c" (a second slash).
    if (request.id.empty() || (slash != std::string::npos && request.componentType.empty()) ||
        request.componentType.find('/') != std::string::npos) {
        Error(std::string(expected) + ", not " + value.dump());
        return false;
    }
    return true;
}

void LoadContext::Reference(RefRequest request) {
    if (mode_ == Mode::Immediate) {
        ResolveNow(request);
        return;
    }
    if (!pending_) {
        Error("reference \"" + request.text + "\" cannot be resolved here");
        return;
    }
    PendingRef p;
    if (mode_ == Mode::Check) request.apply = nullptr;  // it would write into a throwaway value
    // Id and place are worked out now, because the scope and the field path change as reading goes
    // on.
    p.fullId = scope_ ? scope_->Full(request.id) : request.id;
    p.where = Where();
    p.request = std::move(request);
    pending_->push_back(std::move(p));
}

void LoadContext::ResolveNow(RefRequest& request) {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Error("reference \"" + request.text + "\" needs a running game to resolve");
        return;
    }
    const std::string path = request.text.substr(1);
    GameObject* object = rt->FindPath(path);
    // The whole text is tried as an object path first, so an object found there wins. Failing
    // that, "#Yard/Gate/BoxCollider" is read as the object "Yard/Gate" and the type "BoxCollider",
    // which replaces any type already in the request.
    if (!object && !request.wantsObject) {
        // "#Path/To/Object/ComponentType"
        size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash + 1 < path.size()) {
            object = rt->FindPath(path.substr(0, slash));
            request.componentType = path.substr(slash + 1);
        }
    }
    if (!object) {
        Error("reference \"" + request.text + "\" points to nothing");
        return;
    }
    if (request.wantsObject) {
        if (request.apply) request.apply(object, nullptr);
        return;
    }
    // Removed components can still be in the object's list. The index from PickComponent counts
    // within this filtered list, not within components().
    std::vector<Component*> live;
    for (const auto& c : object->components())
        if (!c->IsRemoved()) live.push_back(c.get());
    std::string why;
    int index = PickComponent(
        request, live.size(), [&](size_t i) { return live[i]->TypeName(); },
        [&](size_t i) -> const Component* { return live[i]; }, why);
    if (index < 0) {
        Error(why);
        return;
    }
    if (request.verify) {
        std::string problem = request.verify(*live[static_cast<size_t>(index)]);
        if (!problem.empty()) {
            Error(problem);
            return;
        }
    }
    if (request.apply) request.apply(object, live[static_cast<size_t>(index)]);
}

// Works through callbacks, so a caller may have type names without instances. A null instance
// passes when its type is named, as there is nothing to test, but is skipped in the search by
// wanted type.
int PickComponent(const RefRequest& request, size_t count,
                  const std::function<const char*(size_t)>& typeNameAt,
                  const std::function<const Component*(size_t)>& instanceAt, std::string& why) {
    if (!request.componentType.empty()) {
        for (size_t i = 0; i < count; ++i) {
            if (request.componentType != typeNameAt(i)) continue;
            const Component* c = instanceAt(i);
            if (c && request.accepts && !request.accepts(*c)) {
                why = "reference \"" + request.text + "\": a " + request.componentType + " is not a " +
                      request.targetLabel;
                // The first component with the named type decides; a later one of the same name is
                // not tried.
                return -1;
            }
            return static_cast<int>(i);
        }
        why = "reference \"" + request.text + "\": the object has no " + request.componentType + " component";
        return -1;
    }
    for (size_t i = 0; i < count; ++i) {
        const Component* c = instanceAt(i);
        if (c && (!request.accepts || request.accepts(*c))) return static_cast<int>(i);
    }
    why = "reference \"" + request.text + "\": the object has no " + request.targetLabel + " component";
    return -1;
}

}  // namespace hh
