/*
 * Finds described members by name, puts argument kinds into words and derives a type's short name.
 * Both finders scan their vector from the front and return a pointer into it, so a result lasts
 * only until that vector changes. The first of two equal names wins, and an unknown name gives
 * null.
 */
#include "engine/data/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/data/Describer.h"

namespace hh {

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    for (const OperationInfo& o : operations)
        if (o.name == operationName) return &o;
    return nullptr;
}

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::String:
            return "a string";
        case ArgKind::Object:
            return "an object reference";
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::Float:
            return "a number";
        case ArgKind::Int:
            return "a whole number";
    }
    return "?";
}

namespace detail {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the owner releases it with free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // A failed demangle falls back to the raw mangled name. For "hh::Door" the last "::" is at 2,
    // so the text from 4 on, "Door", remains.
    std::string s = status == 0 && name ? name.get() : type.name();
    // Records are named as the game knows them, without the namespace.
    if (size_t colon = s.rfind("::"); colon != std::string::npos) s = s.substr(colon + 2);
    return s;
}

}  // namespace detail

}  // namespace hh
