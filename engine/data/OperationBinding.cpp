/*
 * Reads, writes, remaps and calls bindings that name an object, a component type and an operation.
 * Read checks the names against a registry, then hands the target and any object argument to the
 * LoadContext as references, whose callbacks write into the binding itself. Invoke looks up the
 * component and the operation by name again on each call, because the target may have changed
 * since loading, then converts the argument and makes the call. The argument is a variant, and its
 * empty alternative means that the caller's value is to be used.
 */
#include "engine/data/OperationBinding.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ComponentRegistry.h"

namespace hh {

namespace {

// The case numbers follow the order of the alternatives in OperationArgument, as do those in
// Write; changing that order means changing both.
std::string Describe(const OperationArgument& arg) {
    switch (arg.index()) {
        case 0:
            return "nothing";
        case 1:
            return "the string \"" + std::get<std::string>(arg) + "\"";
        case 2:
            return "an object";
        case 3:
            return "the number " + nlohmann::json(std::get<double>(arg)).dump();
        case 4:
            return std::get<bool>(arg) ? "true" : "false";
    }
    // Reached when the index matches no case, as for a variant left valueless by an exception.
    return "?";
}

}  // namespace

// Apart from cutting a number down for Int, nothing is converted between types: a flag does not
// become a number, nor a number text. On failure `out` is left as it was.
bool ConvertArgument(ArgKind kind, const OperationArgument& arg, OperationArgument& out) {
    switch (kind) {
        case ArgKind::None:
            out = std::monostate{};
            return true;
        case ArgKind::String:
            if (!std::holds_alternative<std::string>(arg)) return false;
            break;
        case ArgKind::Object:
            if (!std::holds_alternative<Ref<GameObject>>(arg)) return false;
            break;
        case ArgKind::Bool:
            if (!std::holds_alternative<bool>(arg)) return false;
            break;
        case ArgKind::Float:
            if (!std::holds_alternative<double>(arg)) return false;
            break;
        case ArgKind::Int: {
            if (!std::holds_alternative<double>(arg)) return false;
            double d = std::get<double>(arg);
            // The finite test is needed for NaN, which passes the comparison. The bound is
            // symmetric, so -2147483648 is refused as well.
            if (!std::isfinite(d) || std::fabs(d) > 2147483647.0) return false;
            // 2.9 becomes 2 and -2.9 becomes -2. The result stays a double, since the variant has
            // no integer alternative.
            out = std::trunc(d);  // a slider's value, cut toward zero
            return true;
        }
    }
    out = arg;
    return true;
}

std::string OperationBinding::Label() const {
    return component + "." + operation;
}

bool OperationBinding::Invoke(const OperationArgument& runtimeArgument) const {
    // A binding read from null is empty; it is skipped without a log line.
    if (empty()) return false;
    const std::string lead = "Binding " + Label() + ": ";
    GameObject* object = target.get();
    if (!object) {
        Log::Error(lead + "the target object \"" + targetId + "\" is gone");
        return false;
    }
    Component* comp = nullptr;
    for (const auto& c : object->components())
        if (!c->IsRemoved() && component == c->TypeName()) {
            comp = c.get();
            break;
        }
    if (!comp) {
        Log::Error(lead + "object \"" + object->Path() + "\" has no " + component + " component");
        return false;
    }
    const ComponentRegistry& reg = registry ? *registry : ComponentRegistry::Global();
    const ComponentType* type = reg.Find(component);
    const OperationInfo* op = type ? type->info->FindOperation(operation) : nullptr;
    if (!op) {
        Log::Error(lead + component + " has no operation \"" + operation + "\"");
        return false;
    }
    // Both choices are lvalues of the same type, so this binds to one of them without a copy.
    const OperationArgument& given =
        std::holds_alternative<std::monostate>(argument) ? runtimeArgument : argument;
    OperationArgument arg;
    if (!ConvertArgument(op->arg, given, arg)) {
        if (std::holds_alternative<std::monostate>(given))
            Log::Error(lead + "the operation needs " + ArgKindName(op->arg) + " and none was given");
        else
            Log::Error(lead + "the operation takes " + ArgKindName(op->arg) + ", not " + Describe(given));
        return false;
    }
    // The operation takes an untyped pointer, so it has to come from the same ComponentType that
    // supplied the operation.
    void* self = type->object(*comp);
    if (Runtime* rt = Runtime::Current()) {
        rt->Guard(*comp, operation.c_str(), [&] { op->call(self, arg); });
    } else {
        try {
            op->call(self, arg);
        } catch (const std::exception& e) {
            Log::Error(lead + e.what());
        }
    }
    // True says that the call was made, not that it succeeded: an exception logged just above
    // still ends here.
    return true;
}

// ------------------------------------------------------------------------------------------ codec

bool FieldCodec<OperationBinding>::Read(const nlohmann::json& j, OperationBinding& out, LoadContext& ctx) {
    // Clears whatever the binding held before, so that null gives an empty binding and a missing
    // argument cannot leave an old one behind.
    out = OperationBinding();
    if (j.is_null()) return true;
    if (!j.is_object()) {
        ctx.Error("expected a binding {\"target\": \"#id\", \"component\": ..., \"operation\": ...}");
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        // A misspelt key such as "arguments" is reported here instead of being silently ignored.
        if (k != "target" && k != "component" && k != "operation" && k != "argument") {
            auto nested = ctx.EnterField(k);
            ctx.Error("unknown key of a binding (it has target, component, operation, argument)");
            return false;
        }
    }
    auto text = [&](const char* key, std::string& into) {
        auto nested = ctx.EnterField(key);
        auto it = j.find(key);
        if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
            ctx.Error("expected a non-empty string");
            return false;
        }
        into = it->get<std::string>();
        return true;
    };
    if (!text("component", out.component) || !text("operation", out.operation)) return false;

    // Kept in the binding so that Invoke looks the names up in the same registry that they were
    // checked against.
    out.registry = ctx.registry();
    const ComponentRegistry& reg = out.registry ? *out.registry : ComponentRegistry::Global();
    const ComponentType* type = reg.Find(out.component);
    if (!type) {
        auto nested = ctx.EnterField("component");
        ctx.Error("unknown component type \"" + out.component + "\"");
        return false;
    }
    const OperationInfo* op = type->info->FindOperation(out.operation);
    if (!op) {
        auto nested = ctx.EnterField("operation");
        ctx.Error(out.component + " has no operation \"" + out.operation + "\"");
        return false;
    }

    {
        // The block ends this guard before "argument" is entered; otherwise the path would read
        // "target.argument".
        auto nested = ctx.EnterField("target");
        auto it = j.find("target");
        if (it == j.end()) {
            ctx.Error("expected an object reference \"#objectId\"");
            return false;
        }
        RefRequest r;
        if (!ctx.ParseReference(*it, r)) return false;
        // A file reference is split at '/', so "#menu/PauseMenu" is refused here. In Immediate
        // mode the slash belongs to the object path.
        if (!r.componentType.empty() && ctx.mode() != LoadContext::Mode::Immediate) {
            ctx.Error("expected an object reference \"#objectId\"; the component is named by \"component\"");
            return false;
        }
        out.targetId = r.id;
        r.componentType = out.component;  // the target must carry the component
        // Asking for a component makes PickComponent fail when the target lacks it. `accepts`
        // stays null, so a matching type name is enough.
        r.wantsObject = false;
        r.targetLabel = "";
        // The callback may run long after Read returns, so in Build mode the binding must stay at
        // this address until then; moving it, for instance by growing the vector that holds it,
        // would leave the pointer dangling.
        OperationBinding* binding = &out;
        r.apply = [binding](GameObject* o, Component*) { binding->target = o; };
        ctx.Reference(std::move(r));
    }

    auto arg = j.find("argument");
    // This guard lasts to the end of the function, so the shared message after the switch names
    // the field too.
    auto nested = ctx.EnterField("argument");
    if (arg == j.end() || arg->is_null()) return true;  // the caller's value (or none) at run time
    switch (op->arg) {
        case ArgKind::None:
            ctx.Error("operation \"" + out.operation + "\" takes no argument");
            return false;
        case ArgKind::String:
            if (!arg->is_string()) break;
            out.argument = arg->get<std::string>();
            return true;
        case ArgKind::Bool:
            if (!arg->is_boolean()) break;
            out.argument = arg->get<bool>();
            return true;
        case ArgKind::Float: {
            double d = 0;
            if (!FieldCodec<double>::Read(*arg, d, ctx)) return false;
            out.argument = d;
            return true;
        }
        case ArgKind::Int: {
            int v = 0;
            if (!FieldCodec<int>::Read(*arg, v, ctx)) return false;
            // An int fits a double exactly, so ConvertArgument gets the same whole number back at
            // call time.
            out.argument = static_cast<double>(v);
            return true;
        }
        case ArgKind::Object: {
            RefRequest r;
            if (!ctx.ParseReference(*arg, r)) return false;
            r.wantsObject = true;
            // Set before the reference resolves, so the binding already counts as having its own
            // argument, and Invoke does not fall back to the caller's value.
            out.argument = Ref<GameObject>();
            OperationBinding* binding = &out;
            r.apply = [binding](GameObject* o, Component*) { binding->argument = Ref<GameObject>(o); };
            ctx.Reference(std::move(r));
            return true;
        }
    }
    ctx.Error(std::string("operation \"") + out.operation + "\" takes " + ArgKindName(op->arg));
    return false;
}

void FieldCodec<OperationBinding>::Write(const OperationBinding& v, nlohmann::json& out) {
    if (v.empty()) {
        out = nullptr;
        return;
    }
    // Without a live target, the id kept from reading is written back.
    nlohmann::json o = {{"target", v.target ? codec::ObjectRefText(v.target.get()) : "#" + v.targetId},
                        {"component", v.component},
                        {"operation", v.operation}};
    switch (v.argument.index()) {
        case 1:
            o["argument"] = std::get<std::string>(v.argument);
            break;
        case 2:
            o["argument"] = codec::ObjectRefText(std::get<Ref<GameObject>>(v.argument).get());
            break;
        case 3:
            o["argument"] = std::get<double>(v.argument);
            break;
        case 4:
            o["argument"] = std::get<bool>(v.argument);
            break;
        // With no argument the key is left out, which Read turns back into the empty alternative.
        default:
            break;
    }
    out = std::move(o);
}

// References are changed where the map yields a copy; the others keep pointing at their present
// object. `targetId` keeps its old text.
void FieldCodec<OperationBinding>::Remap(OperationBinding& v, const CloneMap& map) {
    if (GameObject* copy = codec::MappedObject(v.target.get(), map)) v.target = copy;
    if (auto* ref = std::get_if<Ref<GameObject>>(&v.argument))
        if (GameObject* copy = codec::MappedObject(ref->get(), map)) *ref = copy;
}

}  // namespace hh
