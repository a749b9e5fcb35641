#pragma once
// 4x4 matrix, column-major (m[col][row]) as OpenGL expects, acting on column vectors.
#include "engine/math/Quat.h"

namespace hh {

struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 Identity() { return {}; }
    static Mat4 Translate(Vec3 t);
    static Mat4 Scale(Vec3 s);
    static Mat4 Rotate(Quat q);
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    // Left-handed view space (+z into the screen) mapped to GL clip space.
    static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Mat4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    // World-to-camera matrix for a camera at `position` with rotation `rotation` (looking along its +z).
    static Mat4 View(Vec3 position, Quat rotation);

    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;
    Vec3 MultiplyVector(Vec3 v) const;
    Mat4 Inverse() const;
    Mat4 Transposed() const;
    const float* Data() const { return &m[0][0]; }
};

}  // namespace hh
