#pragma once
// How a field's value is written in a scene file. Every field type has a FieldCodec<V>:
//
//   template <> struct hh::FieldCodec<Clip> {
//       static bool Read(const nlohmann::json& j, Clip& out, hh::LoadContext& ctx);   // false: wrong value
//       static void Write(const Clip& value, nlohmann::json& out);                      // out starts null
//       static constexpr const char* kName = "clip";
//   };
//
// Read returns false for a value that does not fit; the loader then reports `expected a value of type "clip"`
// unless Read reported its own line through ctx.Error. A wrong value is never replaced by a default.
// Built in:
//   bool, int, float, double, std::string     JSON true/false, numbers, strings
//   Vec2, Vec3                                 [x, y] / [x, y, z]
//   Quat                                       Euler degrees [pitch x, yaw y, roll z]
//   Color                                      [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa"
//   Ref<GameObject>                            "#objectId" (null for none)
//   Ref<T> (T a component)                     "#objectId/TypeName", or "#objectId" for its first T
//   std::vector<V>                             [v, v, ...]
//   enums                                      whole numbers, or names when hh::EnumNames<E> is specialised
//   records (structs with static describe)     {"field": value, ...}; missing fields keep their defaults
//   OperationBinding                           see OperationBinding.h
// Codecs whose values hold references may also define `static void Remap(V&, const hh::CloneMap&)` so that
// copies made by Runtime::Instantiate point into the copied tree.
//
// This header sees JSON only as a forward declaration: the codecs that are templates (lists, enums,
// records, component references) reach values through the codec:: functions below, which are compiled once
// in FieldCodec.cpp. That keeps nlohmann/json.hpp out of every source file that describes a component; a
// codec of your own that looks into values includes it in its .cpp.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/LoadContext.h"
#include "engine/data/TypeInfo.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class V>
struct FieldCodec;  // specialise for each value type

template <class T>
class Describer;
// The description of a type with a static describe(Describer<T>&), built once (defined in Describer.h).
template <class T>
const TypeInfo& TypeInfoOf();

namespace detail {
// The type's kTypeName, else its class name (defined in Describer.h).
template <class T>
std::string DescribedName();
}  // namespace detail

template <class T>
concept Describable = requires(Describer<T>& d) {
    T::describe(d);
};

template <class V>
concept HasFieldCodec = requires {
    FieldCodec<V>::kName;
};

// Reads one value, reporting `expected a value of type "..."` when the codec refused it silently.
template <class V>
bool ReadValue(const nlohmann::json& j, V& out, LoadContext& ctx) {
    const size_t before = ctx.errorCount();
    if (FieldCodec<V>::Read(j, out, ctx)) return true;
    if (ctx.errorCount() == before)
        ctx.Error(std::string("expected a value of type \"") + FieldCodec<V>::kName + "\"");
    return false;
}

// Writes one value into `out` (a null value).
template <class V>
void WriteValue(const V& value, nlohmann::json& out) {
    FieldCodec<V>::Write(value, out);
}

template <class V>
void RemapValue(V& value, const CloneMap& map) {
    if constexpr (requires { FieldCodec<V>::Remap(value, map); }) FieldCodec<V>::Remap(value, map);
}

// ------------------------------------------------------------------------------------------ helpers
namespace codec {
// A float as the shortest decimal that reads back to it, so 0.1f is written 0.1.
double ShortestDouble(float value);
bool ReadNumber(const nlohmann::json& j, double& out);
bool ReadFloats(const nlohmann::json& j, float* out, size_t count, LoadContext& ctx, const char* expected);
std::string ObjectRefText(const GameObject* object);
std::string ComponentRefText(const Component* component);
GameObject* MappedObject(const GameObject* original, const CloneMap& map);
// The copy of `original` inside the copied tree, or nullptr when its object was not copied.
Component* MappedComponent(const Component* original, const CloneMap& map);

// Component references: null is "none".
bool IsNull(const nlohmann::json& j);
// "#path/To/Object/Type" for a component, null for none.
void WriteComponentRef(const Component* component, nlohmann::json& out);

// Lists: the element count of an array (false, with a line, when `j` is not one) and its elements.
bool ListSize(const nlohmann::json& j, size_t& count, LoadContext& ctx);
const nlohmann::json& ListItem(const nlohmann::json& j, size_t index);
void WriteEmptyList(nlohmann::json& out);
// A new null element at the end of the list `list`, to be written.
nlohmann::json& AppendItem(nlohmann::json& list);

// Enums: a value as written, a name or a whole number (or neither, for any other value).
struct EnumToken {
    const std::string* name = nullptr;
    bool isInteger = false;
    long long number = 0;
};
EnumToken EnumTokenOf(const nlohmann::json& j);
void WriteName(const char* name, nlohmann::json& out);
void WriteInteger(long long value, nlohmann::json& out);

// Records: an object of the fields `info` describes, read into and written from `record`.
bool ReadRecord(const nlohmann::json& j, void* record, const TypeInfo& info, LoadContext& ctx);
void WriteRecord(const void* record, const TypeInfo& info, nlohmann::json& out);
void RemapRecord(void* record, const TypeInfo& info, const CloneMap& map);
}  // namespace codec

// ------------------------------------------------------------------------------------------ scalars
template <>
struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& j, bool& out, LoadContext& ctx);
    static void Write(bool v, nlohmann::json& out);
    static constexpr const char* kName = "bool";
};

template <>
struct FieldCodec<int> {
    static bool Read(const nlohmann::json& j, int& out, LoadContext& ctx);
    static void Write(int v, nlohmann::json& out);
    static constexpr const char* kName = "int";
};

template <>
struct FieldCodec<float> {
    static bool Read(const nlohmann::json& j, float& out, LoadContext& ctx);
    static void Write(float v, nlohmann::json& out);
    static constexpr const char* kName = "float";
};

template <>
struct FieldCodec<double> {
    static bool Read(const nlohmann::json& j, double& out, LoadContext& ctx);
    static void Write(double v, nlohmann::json& out);
    static constexpr const char* kName = "double";
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const nlohmann::json& j, std::string& out, LoadContext& ctx);
    static void Write(const std::string& v, nlohmann::json& out);
    static constexpr const char* kName = "string";
};

// ------------------------------------------------------------------------------------------ math
template <>
struct FieldCodec<Vec2> {
    static bool Read(const nlohmann::json& j, Vec2& out, LoadContext& ctx);
    static void Write(const Vec2& v, nlohmann::json& out);
    static constexpr const char* kName = "vec2";
};

template <>
struct FieldCodec<Vec3> {
    static bool Read(const nlohmann::json& j, Vec3& out, LoadContext& ctx);
    static void Write(const Vec3& v, nlohmann::json& out);
    static constexpr const char* kName = "vec3";
};

// Written as Euler degrees; read back in [0, 360).
template <>
struct FieldCodec<Quat> {
    static bool Read(const nlohmann::json& j, Quat& out, LoadContext& ctx);
    static void Write(const Quat& v, nlohmann::json& out);
    static constexpr const char* kName = "rotation";
};

template <>
struct FieldCodec<Color> {
    static bool Read(const nlohmann::json& j, Color& out, LoadContext& ctx);
    static void Write(const Color& v, nlohmann::json& out);
    static constexpr const char* kName = "color";
};

// ------------------------------------------------------------------------------------------ references
template <>
struct FieldCodec<Ref<GameObject>> {
    static bool Read(const nlohmann::json& j, Ref<GameObject>& out, LoadContext& ctx);
    static void Write(const Ref<GameObject>& v, nlohmann::json& out);
    static void Remap(Ref<GameObject>& v, const CloneMap& map);
    static constexpr const char* kName = "object reference";
};

template <class T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static bool Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        if (codec::IsNull(j)) {
            out = nullptr;
            return true;
        }
        RefRequest r;
        if (!ctx.ParseReference(j, r)) return false;
        r.wantsObject = false;
        r.accepts = +[](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        static const std::string label = detail::DescribedName<T>();
        r.targetLabel = label.c_str();
        Ref<T>* target = &out;
        r.apply = [target](GameObject*, Component* c) { *target = dynamic_cast<T*>(c); };
        ctx.Reference(std::move(r));
        return true;
    }
    static void Write(const Ref<T>& v, nlohmann::json& out) { codec::WriteComponentRef(v.get(), out); }
    static void Remap(Ref<T>& v, const CloneMap& map) {
        if (Component* c = codec::MappedComponent(v.get(), map))
            if (T* t = dynamic_cast<T*>(c)) v = t;
    }
    static constexpr const char* kName = "component reference";
};

// ------------------------------------------------------------------------------------------ lists
template <class V>
struct FieldCodec<std::vector<V>> {
    static bool Read(const nlohmann::json& j, std::vector<V>& out, LoadContext& ctx) {
        size_t count = 0;
        if (!codec::ListSize(j, count, ctx)) return false;
        out.clear();
        out.resize(count);  // sized once: deferred references point at the elements
        for (size_t i = 0; i < count; ++i) {
            auto nested = ctx.EnterIndex(i);
            if constexpr (std::is_same_v<V, bool>) {
                bool b = false;
                if (!ReadValue<bool>(codec::ListItem(j, i), b, ctx)) return false;
                out[i] = b;
            } else {
                if (!ReadValue<V>(codec::ListItem(j, i), out[i], ctx)) return false;
            }
        }
        return true;
    }
    static void Write(const std::vector<V>& v, nlohmann::json& out) {
        codec::WriteEmptyList(out);
        for (const auto& e : v) WriteValue<V>(static_cast<const V&>(e), codec::AppendItem(out));
    }
    static void Remap(std::vector<V>& v, const CloneMap& map) {
        if constexpr (!std::is_same_v<V, bool>)
            for (auto& e : v) RemapValue<V>(e, map);
    }
    static constexpr const char* kName = "list";
};

// ------------------------------------------------------------------------------------------ enums
// Specialise to write an enum by name:
//   template <> struct hh::EnumNames<View> { static constexpr std::pair<View, const char*> kValues[] = {...};
//   };
template <class E>
struct EnumNames {};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static constexpr bool kNamed = requires { EnumNames<E>::kValues; };
    static bool Read(const nlohmann::json& j, E& out, LoadContext& ctx) {
        const codec::EnumToken token = codec::EnumTokenOf(j);
        if constexpr (kNamed) {
            std::string names;
            for (const auto& [value, name] : EnumNames<E>::kValues) {
                if ((token.name && *token.name == name) ||
                    (token.isInteger && token.number == static_cast<long long>(value))) {
                    out = value;
                    return true;
                }
                names += names.empty() ? "" : ", ";
                names += std::string("\"") + name + "\"";
            }
            ctx.Error("expected one of " + names);
            return false;
        } else {
            if (!token.isInteger) {
                ctx.Error("expected a whole number");
                return false;
            }
            out = static_cast<E>(token.number);
            return true;
        }
    }
    static void Write(E v, nlohmann::json& out) {
        if constexpr (kNamed) {
            for (const auto& [value, name] : EnumNames<E>::kValues)
                if (value == v) return codec::WriteName(name, out);
        }
        codec::WriteInteger(static_cast<long long>(v), out);
    }
    static constexpr const char* kName = "enum";
};

// ------------------------------------------------------------------------------------------ records
template <class R>
requires(Describable<R> && !std::is_base_of_v<Component, R>) struct FieldCodec<R> {
    static bool Read(const nlohmann::json& j, R& out, LoadContext& ctx) {
        return codec::ReadRecord(j, &out, TypeInfoOf<R>(), ctx);
    }
    static void Write(const R& v, nlohmann::json& out) { codec::WriteRecord(&v, TypeInfoOf<R>(), out); }
    static void Remap(R& v, const CloneMap& map) { codec::RemapRecord(&v, TypeInfoOf<R>(), map); }
    static constexpr const char* kName = "record";
};

}  // namespace hh

#include "engine/data/Describer.h"
