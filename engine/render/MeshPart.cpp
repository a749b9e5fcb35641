/*
 * Ties the fields of a model part, and the words for its primitive kinds, to the names that scene
 * files use.
 */
#include "engine/render/MeshPart.h"

#include "engine/data/Describer.h"

namespace hh {

// Scene files name primitives; the checker then reports a misspelt one with its file, object and field.
template <>
struct EnumNames<PrimitiveType> {
    // Each row carries its enumerator, so the table does not lean on the numbering of the enum.
    static constexpr std::pair<PrimitiveType, const char*> kValues[] = {
        {PrimitiveType::Box, "box"},       {PrimitiveType::Cylinder, "cylinder"},
        {PrimitiveType::Wedge, "wedge"},   {PrimitiveType::Plane, "plane"},
        {PrimitiveType::Sphere, "sphere"}, {PrimitiveType::Capsule, "capsule"},
        {PrimitiveType::Cone, "cone"},     {PrimitiveType::Hill, "hill"},
        {PrimitiveType::Shell, "shell"},
    };
};

// Renaming a string here changes the scene format, while renaming the member alone does not.
void MeshPart::describe(Describer<MeshPart>& d) {
    d.field("primitive", &MeshPart::primitive)
        .field("size", &MeshPart::size)
        .field("segments", &MeshPart::segments)
        .field("color", &MeshPart::color)
        .field("position", &MeshPart::position)
        .field("rotation", &MeshPart::rotation)
        .field("smooth", &MeshPart::smooth)
        .field("rounding", &MeshPart::rounding);
}

}  // namespace hh
