/*
 * Builds the run-time description of a type from the member pointers its describe function names.
 * TypeInfoOf<T> runs T::describe once and hands it a Describer, which appends entries to a
 * TypeInfo. Each entry hides its real type behind void*: a field turns an object address into a
 * member address for the FieldOps functions, and an operation casts the object back before calling
 * it. The void* given to an entry must therefore be the address of the T that was described, not
 * of one of its bases.
 */
#pragma once
// Lists a type's scene-settable fields and bindable operations, once, for the loader, the checker, bindings
// and the animator. In a component (or a record, any struct used as a field value):
//
//   static void describe(hh::Describer<MyComp>& d);
//
//   void MyComp::describe(hh::Describer<MyComp>& d) {
//       d.field("speed", &MyComp::speed).field("target", &MyComp::target).field("levels", &MyComp::levels);
//       d.operation("Back", &MyComp::Back).operation("SetVolume", &MyComp::SetVolume);
//       d.base<Widget>();   // also list the fields and operations Widget describes
//   }
//
// Field types: anything with a FieldCodec (see FieldCodec.h). Operations take no argument or one of
// std::string (or const&), GameObject*, Ref<GameObject>, bool, float, double, int; their result is ignored,
// except a returned Routine, which is started on the component.
#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/TypeInfo.h"

namespace hh {

namespace detail {

std::string DemangledName(const std::type_info& type);

template <class T>
std::string DescribedName() {
    if constexpr (requires { T::kTypeName; })
        return T::kTypeName;
    else
        return DemangledName(typeid(T));
}

// Functions with uniform signatures that FieldInfo can hold for a V. The void* is the member
// itself, as returned by the field's address function, not the object that contains it.
template <class V>
struct FieldOps {
    static bool Read(void* member, const nlohmann::json& j, LoadContext& ctx) {
        return ReadValue<V>(j, *static_cast<V*>(member), ctx);
    }
    // Tries the codec on a throwaway value, so errors reach ctx but no object changes. Reference
    // codecs give ctx a function holding the address of scratch, so that function must not run
    // after Check returns.
    static bool Check(const nlohmann::json& j, LoadContext& ctx) {
        if constexpr (std::is_default_constructible_v<V>) {
            V scratch{};
            return ReadValue<V>(j, scratch, ctx);
        } else {
            // Without a default constructor there is nothing to read into, so the value is
            // accepted here and judged only by Read.
            return true;
        }
    }
    static void Write(const void* member, nlohmann::json& out) {
        WriteValue<V>(*static_cast<const V*>(member), out);
    }
    static void Remap(void* member, const CloneMap& map) { RemapValue<V>(*static_cast<V*>(member), map); }
};

// Reference and const are stripped first, so const std::string& counts as String. The order of the
// tests matters: bool is also an integral type and would become Int if it were tested later.
template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, const GameObject*> ||
                       std::is_same_v<D, Ref<GameObject>>)
        return ArgKind::Object;
    else if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_floating_point_v<D>)
        return ArgKind::Float;
    else if constexpr (std::is_integral_v<D>)
        return ArgKind::Int;
    else
        static_assert(sizeof(D) == 0, "operation argument must be a string, object, bool, number");
}

// The argument, already converted by the caller to ArgKindOf<A>().
template <class A>
decltype(auto) ArgAs(const OperationArgument& arg) {
    using D = std::remove_cvref_t<A>;
    // Int and Float both arrive as a double, so 2.7 passed to an int parameter becomes 2. A
    // string_view result looks into the string held by arg, so arg must outlive the call. A
    // variant holding another alternative makes std::get throw.
    if constexpr (ArgKindOf<A>() == ArgKind::String)
        return D(std::get<std::string>(arg));
    else if constexpr (std::is_same_v<D, Ref<GameObject>>)
        return std::get<Ref<GameObject>>(arg);
    else if constexpr (ArgKindOf<A>() == ArgKind::Object)
        return static_cast<D>(std::get<Ref<GameObject>>(arg).get());
    else if constexpr (std::is_same_v<D, bool>)
        return std::get<bool>(arg);
    else
        return static_cast<D>(std::get<double>(arg));
}

// Called only for methods that return something, since a void result cannot be passed on. A
// Routine is started only when T derives from Component; results of other kinds are dropped.
template <class T, class R>
void Finish(T& self, R&& result) {
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, Routine> && std::is_base_of_v<Component, T>) {
        self.StartRoutine(std::forward<R>(result));
    }
}

}  // namespace detail

// A short-lived builder that works through member pointers; its calls return *this so that they
// can be chained.
template <class T>
class Describer {
  public:
    explicit Describer(TypeInfo& info) : info_(&info) {}

    // C may be a base of T because the type of &T::x names the class that declares x. The
    // is_function test keeps pointers to methods out of this overload.
    template <class V, class C>
    requires(std::is_base_of_v<C, T> && !std::is_function_v<V>) Describer& field(std::string name,
                                                                                 V C::*member) {
        static_assert(HasFieldCodec<V>, "no FieldCodec for this field's type");
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<V>::kName;
        f.address = [member](void* object) -> void* { return &(static_cast<T*>(object)->*member); };
        f.read = &detail::FieldOps<V>::Read;
        f.check = &detail::FieldOps<V>::Check;
        f.write = &detail::FieldOps<V>::Write;
        f.remap = &detail::FieldOps<V>::Remap;
        // The function is stored rather than called, so V's description is not built until someone
        // asks for it. Components are left out because they are not stored by value as records.
        if constexpr (Describable<V> && !std::is_base_of_v<Component, V>)
            f.record = +[]() -> const TypeInfo* { return &TypeInfoOf<V>(); };
        Add(std::move(f));
        return *this;
    }

    template <class R, class C>
    requires std::is_base_of_v<C, T> Describer& operation(std::string name, R (C::*method)()) {
        // The method pointer is captured by value, and the object is supplied at each call, so one
        // entry serves any number of objects of type T.
        return AddOperation(std::move(name), ArgKind::None, [method](void* o, const OperationArgument&) {
            T& self = *static_cast<T*>(o);
            if constexpr (std::is_void_v<R>)
                (self.*method)();
            else
                detail::Finish(self, (self.*method)());
        });
    }
    // A pointer to a const method is a different type that the overload above cannot deduce, so it
    // needs its own.
    template <class R, class C>
    requires std::is_base_of_v<C, T> Describer& operation(std::string name, R (C::*method)() const) {
        return AddOperation(std::move(name), ArgKind::None, [method](void* o, const OperationArgument&) {
            T& self = *static_cast<T*>(o);
            if constexpr (std::is_void_v<R>)
                (self.*method)();
            else
                detail::Finish(self, (self.*method)());
        });
    }
    // The kind derived from A is recorded so that the caller can convert before calling. For a
    // method taking int, the entry says Int and ArgAs turns a stored 3.0 into 3.
    template <class R, class C, class A>
    requires std::is_base_of_v<C, T> Describer& operation(std::string name, R (C::*method)(A)) {
        return AddOperation(std::move(name), detail::ArgKindOf<A>(),
                            [method](void* o, const OperationArgument& a) {
                                T& self = *static_cast<T*>(o);
                                if constexpr (std::is_void_v<R>)
                                    (self.*method)(detail::ArgAs<A>(a));
                                else
                                    detail::Finish(self, (self.*method)(detail::ArgAs<A>(a)));
                            });
    }
    template <class R, class C, class A>
    requires std::is_base_of_v<C, T> Describer& operation(std::string name, R (C::*method)(A) const) {
        return AddOperation(std::move(name), detail::ArgKindOf<A>(),
                            [method](void* o, const OperationArgument& a) {
                                T& self = *static_cast<T*>(o);
                                if constexpr (std::is_void_v<R>)
                                    (self.*method)(detail::ArgAs<A>(a));
                                else
                                    detail::Finish(self, (self.*method)(detail::ArgAs<A>(a)));
                            });
    }

    // Adds what a base class describes (its fields and operations reach into the base part of T).
    template <class B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) Describer& base() {
        // Builds B's description first if it does not exist yet; B in turn may include its own
        // bases.
        const TypeInfo& inner = TypeInfoOf<B>();
        for (const FieldInfo& bf : inner.fields) {
            // A copy, so that B's own entry keeps its address function. Only address needs
            // wrapping, because read, check, write and remap take the member's address.
            FieldInfo f = bf;
            // The cast must pass through T*. If B lies 16 bytes into T, an object at 1000 has its
            // B part at 1016, and casting void* straight to B* would miss that shift.
            f.address = [a = bf.address](void* object) -> void* {
                return a(static_cast<B*>(static_cast<T*>(object)));
            };
            Add(std::move(f));
        }
        for (const OperationInfo& bo : inner.operations) {
            // The inner call still sees a B, so a returned Routine is started only if B itself
            // derives from Component.
            AddOperation(bo.name, bo.arg, [call = bo.call](void* o, const OperationArgument& a) {
                call(static_cast<B*>(static_cast<T*>(o)), a);
            });
        }
        return *this;
    }

  private:
    void Add(FieldInfo f) {
        // Component entries in scene files use these keys themselves.
        if constexpr (std::is_base_of_v<Component, T>) assert(f.name != "type" && f.name != "enabled");
        // Names must be unique across T's own entries and those taken from bases, since lookup is
        // by name. The check exists only in builds with assert enabled.
        assert(!info_->FindField(f.name) && "field described twice");
        info_->fields.push_back(std::move(f));
    }
    template <class Fn>
    Describer& AddOperation(std::string name, ArgKind kind, Fn&& fn) {
        // Must come before the push below, which moves name away.
        assert(!info_->FindOperation(name) && "operation described twice");
        info_->operations.push_back(OperationInfo{std::move(name), kind, std::forward<Fn>(fn)});
        return *this;
    }

    // Not owned. It points at the TypeInfo being filled, so a Describer must not be kept after
    // describe returns.
    TypeInfo* info_;
};

template <class T>
const TypeInfo& TypeInfoOf() {
    // A static local, so the first call builds it, concurrent first calls wait, and the reference
    // stays valid until program exit. T::describe must not call TypeInfoOf<T>(), as re-entering
    // this initialisation is undefined.
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = detail::DescribedName<T>();
        // A type without describe still gets a name, with empty field and operation lists.
        if constexpr (Describable<T>) {
            Describer<T> d(i);
            T::describe(d);
        }
        return i;
    }();
    return info;
}

}  // namespace hh
