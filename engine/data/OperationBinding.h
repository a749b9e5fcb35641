#pragma once
// A call bound in a scene file: buttons, toggles, sliders and event triggers name an object, one of its
// components and an operation, optionally with an argument:
//
//   "onClick": [{"target": "#menu", "component": "PauseMenu", "operation": "Play"},
//               {"target": "#menu", "component": "PauseMenu", "operation": "Open", "argument": "Garage"}]
//
//   struct Button : Component { std::vector<hh::OperationBinding> onClick; ... };
//   for (auto& b : onClick) b.Invoke();                 // a toggle passes its state: b.Invoke(true)
//
// The argument is text, an object ("#id"), a number or a flag, as the operation wants. The binding's own
// argument wins; without one, the argument given to Invoke is used (a slider's value, a toggle's state);
// an operation without parameters ignores it. The loader checks the whole binding (the target exists and has
// the component, the operation exists and the argument fits). At run time a binding whose target is gone,
// whose component is missing or whose operation is unknown logs one line and does nothing.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/TypeInfo.h"

namespace hh {

class ComponentRegistry;

struct OperationBinding {
    Ref<GameObject> target;
    std::string component;  // type name, e.g. "PauseMenu"
    std::string operation;
    OperationArgument argument;
    std::string targetId;  // as written in the file, for log lines
    // The registry that describes `component`; Global() when null.
    const ComponentRegistry* registry = nullptr;

    OperationBinding() = default;
    OperationBinding(GameObject* target_, std::string component_, std::string operation_,
                     OperationArgument argument_ = {})
        : target(target_),
          component(std::move(component_)),
          operation(std::move(operation_)),
          argument(std::move(argument_)),
          targetId(target_ ? target_->name : "") {}

    bool empty() const { return component.empty() && operation.empty(); }
    // Calls the operation; true when it was called.
    bool Invoke(const OperationArgument& runtimeArgument = {}) const;
    // "PauseMenu.Play", for messages.
    std::string Label() const;
};

// Converts `arg` to what an operation of `kind` takes; false when it cannot.
bool ConvertArgument(ArgKind kind, const OperationArgument& arg, OperationArgument& out);

template <>
struct FieldCodec<OperationBinding> {
    static bool Read(const nlohmann::json& j, OperationBinding& out, LoadContext& ctx);
    static void Write(const OperationBinding& v, nlohmann::json& out);
    static void Remap(OperationBinding& v, const CloneMap& map);
    static constexpr const char* kName = "operation binding";
};

}  // namespace hh
