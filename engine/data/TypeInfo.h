#pragma once
// What reflection knows about one described type (a component or a record): its fields and operations,
// type-erased so that the scene loader, the checker, bindings and the animator can work by name.
//
//   const hh::TypeInfo& info = hh::TypeInfoOf<MyComp>();          // built once from MyComp::describe
//   if (const hh::FieldInfo* f = info.FindField("speed")) ...
//
// Objects are passed as void* pointing at the described type itself (T*, not a base class pointer).
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Ref.h"

namespace hh {

class GameObject;
class LoadContext;

// Original object -> its copy, for fixing references after Runtime::Instantiate.
using CloneMap = std::unordered_map<const GameObject*, GameObject*>;

struct TypeInfo;

struct FieldInfo {
    std::string name;
    const char* typeName = "";  // the codec's kName, for the checker and messages
    // The member inside an object of the described type.
    std::function<void*(void* object)> address;
    // Reads a value into the member; false (with one reported line) when the value does not fit.
    bool (*read)(void* member, const nlohmann::json& value, LoadContext& ctx) = nullptr;
    // Reads a value into a throwaway instance: checks without touching any object.
    bool (*check)(const nlohmann::json& value, LoadContext& ctx) = nullptr;
    // Writes the member's value into `out` (a null value).
    void (*write)(const void* member, nlohmann::json& out) = nullptr;
    // Points references that target the copied tree at the copies.
    void (*remap)(void* member, const CloneMap& map) = nullptr;
    // For record-typed fields: the record's own description (dotted paths reach into it).
    const TypeInfo* (*record)() = nullptr;
};

// The kind of the single argument an operation takes.
enum class ArgKind { None, String, Object, Bool, Float, Int };
const char* ArgKindName(ArgKind kind);

// An operation's argument: nothing, text, an object, a number or a flag.
using OperationArgument = std::variant<std::monostate, std::string, Ref<GameObject>, double, bool>;

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Calls the operation; the argument has already been converted to the operation's kind.
    std::function<void(void* object, const OperationArgument& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
};

}  // namespace hh
