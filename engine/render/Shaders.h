/*
 * Holds each program stage as a GLSL string constant; nothing is compiled here. Each vertex source
 * feeds the fragment source named alike through `out` and `in` variables that must agree in name
 * and type, and its attribute locations are the contract with the vertex and instance buffers.
 * Mesh, sprite and particle fragments repeat one haze formula, so a change in one belongs in all
 * three. The sky and screen triangles need no vertex data: gl_VertexID 0, 1, 2 gives corners
 * (-1,-1), (3,-1), (-1,3). The screen triangle lies at window depth 0.5 under the default depth
 * range, between the smoothing marks 0 and 1.
 */
#pragma once
// GLSL sources of the renderer's programs (OpenGL 3.3 core).
namespace hh::shaders {

// Lit meshes: hemisphere ambient, the sun with a soft shadow map, a small highlight, distance haze.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
// Per instance: placement, normal transform, tint, glow and material switches.
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iTint;
layout(location = 11) in vec4 iEmissive;
layout(location = 12) in vec4 iMaterial;  // specular, shininess, unlit, receives shadows
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;  // one shadow-map texel in metres; 0 without shadows
uniform vec3 uToLight;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShadow;
flat out vec3 vEmissive;
flat out vec4 vMaterial;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vColor = aColor * iTint;
    vEmissive = iEmissive.rgb;
    vMaterial = iMaterial;
    // Pushing the lookup point out along the normal keeps lit faces free of shadow acne. The filter reads up
    // to two texels around the point, over which a face the light grazes climbs steeply in depth: the push
    // grows with the angle.
    float ndl = clamp(abs(dot(vNormal, uToLight)), 0.0, 1.0);
    float push = uShadowNormalOffset * (1.0 + 1.6 * sqrt(1.0 - ndl * ndl));
    vec4 s = uShadowMatrix * vec4(world.xyz + vNormal * push, 1.0);
    vShadow = s.xyz * 0.5 + 0.5;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vShadow;
flat in vec3 vEmissive;
flat in vec4 vMaterial;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogDensity;
uniform int uShadowsOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
// Lamps near the camera: position and reach, colour times intensity.
#define MAX_POINT_LIGHTS 8
uniform int uPointCount;
uniform vec4 uPointPlaces[MAX_POINT_LIGHTS];
uniform vec3 uPointColors[MAX_POINT_LIGHTS];
#if WATER
uniform float uTime;
uniform vec3 uSkyReflection;
#endif
out vec4 fragColor;

float SunVisibility() {
    if (uShadowsOn == 0 || vMaterial.w < 0.5) return 1.0;
    if (vShadow.x <= 0.0 || vShadow.x >= 1.0 || vShadow.y <= 0.0 || vShadow.y >= 1.0 || vShadow.z >= 1.0)
        return 1.0;
#if SOFT_SHADOWS
    // Four bilinear comparisons: a 4x4 texel soft edge for the cost of four taps.
    float t = uShadowTexel;
    float s = texture(uShadowMap, vec3(vShadow.xy + vec2(-0.75, -0.75) * t, vShadow.z));
    s += texture(uShadowMap, vec3(vShadow.xy + vec2(0.75, -0.75) * t, vShadow.z));
    s += texture(uShadowMap, vec3(vShadow.xy + vec2(-0.75, 0.75) * t, vShadow.z));
    s += texture(uShadowMap, vec3(vShadow.xy + vec2(0.75, 0.75) * t, vShadow.z));
#else
    // One bilinear comparison: a 2x2 texel edge.
    float s = 4.0 * texture(uShadowMap, vShadow);
#endif
    // Fade out toward the edge of the shadowed area instead of ending on a line.
    vec2 edge = min(vShadow.xy, 1.0 - vShadow.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, s * 0.25, fade);
}

vec3 PointLight(vec3 n) {
    vec3 sum = vec3(0.0);
#if LAMPS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPlaces[i].xyz - vWorld;
        float r = uPointPlaces[i].w;
        float d2 = dot(d, d);
        // Falls smoothly to nothing at the light's reach.
        float k = max(1.0 - d2 / (r * r), 0.0);
        sum += uPointColors[i] * (k * k * max(dot(n, d * inversesqrt(max(d2, 1e-4))), 0.0));
    }
#endif
    return sum;
}

#if WATER
// The sea's surface: a few travelling swells and a short chop, as the slope of their sum. They calm down with
// distance, where they would only flicker.
vec3 WaveNormal(vec2 p, float distance) {
    const vec2 d1 = vec2(0.80, 0.60), d2 = vec2(-0.42, 0.91), d3 = vec2(0.96, -0.28), d4 = vec2(0.20, 0.98);
    vec2 slope = d1 * (0.070 * cos(dot(d1, p) * 0.23 + uTime * 1.05));
    slope += d2 * (0.055 * cos(dot(d2, p) * 0.37 + uTime * 1.40));
    slope += d3 * (0.040 * cos(dot(d3, p) * 0.81 + uTime * 2.10));
    slope += d4 * (0.030 * cos(dot(d4, p) * 1.70 + uTime * 3.20));
    slope *= clamp(1.4 - distance / 220.0, 0.25, 1.0);
    return normalize(vec3(-slope.x, 1.0, -slope.y));
}
#endif

void main() {
    vec4 base = vColor;
    vec3 color;
    if (vMaterial.z > 0.5) {
        color = base.rgb;
    } else {
        vec3 toEye = uCameraPosition - vWorld;
        float eyeDistance = length(toEye);
        toEye /= max(eyeDistance, 1e-4);
#if WATER
        vec3 n = WaveNormal(vWorld.xz, eyeDistance);
#else
        vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
#endif
        float ndl = max(dot(n, uToLight), 0.0);
        float sun = ndl > 0.0 ? SunVisibility() : 1.0;
        sun = mix(1.0, sun, uShadowStrength);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 h = normalize(uToLight + toEye);
        float spec = ndl > 0.0 ? vMaterial.x * pow(max(dot(n, h), 0.0), vMaterial.y) : 0.0;
        color = base.rgb * (ambient + uLightColor * ndl * sun + PointLight(n)) + uLightColor * spec * sun;
#if WATER
        // The sky mirrored in the waves, strongest where the eye skims the surface.
        float f = 1.0 - max(dot(n, toEye), 0.0);
        color = mix(color, uSkyReflection, 0.08 + 0.62 * f * f * f);
        base.a = mix(base.a, 1.0, f);
#endif
    }
    color += vEmissive;
    float d = max(length(vWorld - uCameraPosition) - uFogStart, 0.0) * uFogDensity;
    color = mix(color, uFogColor, 1.0 - exp(-d * d));
    fragColor = vec4(color, base.a);
}
)";

// Depth only, from the sun.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0)); }
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// The sky: one triangle over the screen at the far plane, coloured by view direction.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec4 vFar;  // the far-plane point, homogeneous: interpolates correctly across the screen
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
    // Just inside the far plane: exactly on it, some rasterisers clip the triangle away.
    gl_Position = vec4(p, 0.999999, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec4 vFar;
uniform vec3 uCameraPosition;
uniform vec3 uTopColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec3 uFogColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uSunSize;
uniform sampler2D uClouds;
uniform float uCloudCover;  // 0 clear .. 1 overcast
uniform vec3 uCloudColor;
uniform vec2 uCloudDrift;  // how far the wind has carried the clouds, in texture repeats
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCameraPosition);
    float up = dir.y;
    vec3 color = up >= 0.0 ? mix(uHorizonColor, uTopColor, sqrt(up)) : mix(uHorizonColor, uGroundColor, min(-up * 6.0, 1.0));
    if (up > 0.0 && uCloudCover > 0.0) {
        // A layer of cloud overhead: the view ray meets a plane, so clouds shrink and crowd toward the horizon.
        vec2 uv = dir.xz / (up + 0.08) * 0.22 + uCloudDrift;
        float density = texture(uClouds, uv).r;
        float cover = smoothstep(1.0 - uCloudCover, 1.25 - uCloudCover * 0.75, density) * smoothstep(0.0, 0.10, up);
        float sunSide = pow(max(dot(dir, uToLight), 0.0), 6.0);
        vec3 cloud = uCloudColor * (0.78 + 0.30 * density) + uLightColor * (0.25 * sunSide);
        color = mix(color, cloud, cover * 0.92);
    }
    // A haze band where the world fades into the sky.
    color = mix(color, uFogColor, exp(-abs(up) * 14.0) * 0.6);
    if (uSunSize > 0.0) {
        float c = max(dot(dir, uToLight), 0.0);
        float disc = smoothstep(1.0 - 0.00035 * uSunSize, 1.0 - 0.00020 * uSunSize, c);
        float glow = pow(c, 900.0 / uSunSize) * 0.35 + pow(c, 12.0 / uSunSize) * 0.10;
        color += uLightColor * (disc * 0.9 + glow);
    }
    fragColor = vec4(color, 1.0);
}
)";

// Sprites and flat 2D quads: a textured, tinted quad.
inline constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uModelViewProjection;
uniform mat4 uModel;
uniform vec4 uUvRect;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vUv = uUvRect.xy + (aCorner + 0.5) * uUvRect.zw;
    vWorld = (uModel * vec4(aCorner, 0.0, 1.0)).xyz;
    gl_Position = uModelViewProjection * vec4(aCorner, 0.0, 1.0);
}
)";

// Texels with alpha up to 0.003, less than one step of an 8-bit channel (1/255 is about 0.0039),
// are dropped before the haze is worked out, so they touch neither colour nor depth. Haze changes
// the colour alone and leaves alpha as it was, which suits straight alpha blending; with
// premultiplied colour it would tint the clear parts of a sprite as well. Nearer than uFogStart
// the max() holds the haze at zero. With a start of 50 and a density of 0.01, a point 150 away
// gets d = 1 and takes about 63% of the fog colour.
inline constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * uColor;
    if (c.a <= 0.003) discard;
    float d = max(length(vWorld - uCameraPosition) - uFogStart, 0.0) * uFogDensity;
    c.rgb = mix(c.rgb, uFogColor, 1.0 - exp(-d * d));
    fragColor = c;
}
)";

// Particles: instances of one quad turned to face the camera, soft round, tinted and hazed.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPlace;  // centre, size
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aCorner * 2.0;
    vColor = iColor;
    vWorld = iPlace.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * iPlace.w;
    gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// vUv runs from -1 to 1 across the quad when its corners lie at 0.5 either side of the centre, so
// r2 = 1 is the circle touching the quad's edges and the corners outside it are discarded. Alpha
// falls as (1 - r2) squared: half way out r2 is 0.25 and 0.5625 of it is left, and it reaches zero
// at the rim without a visible edge. uAdditive picks where the haze goes. With a haze of 0.6, a
// value of 0 mixes 60% fog into the colour and keeps alpha; a value of 1 keeps the colour and
// scales alpha by 0.4, since added fog colour would brighten what lies behind.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogDensity;
uniform float uAdditive;
out vec4 fragColor;
void main() {
    float r2 = dot(vUv, vUv);
    if (r2 >= 1.0) discard;
    float a = vColor.a * (1.0 - r2) * (1.0 - r2);
    float d = max(length(vWorld - uCameraPosition) - uFogStart, 0.0) * uFogDensity;
    float haze = 1.0 - exp(-d * d);
    // Glowing particles fade into the haze instead of taking its colour.
    vec3 c = mix(vColor.rgb, uFogColor, haze * (1.0 - uAdditive));
    fragColor = vec4(c, a * mix(1.0, 1.0 - haze, uAdditive));
}
)";

// One triangle over the whole target, for passes over the finished picture.
inline constexpr const char* kScreenVertex = R"(#version 330 core
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Edge smoothing on the finished scene (fast approximate antialiasing): blends across edges found from
// luminance, a cheap stand-in for multisampling on software rasterisers. Built twice: with MARK_EDGES, a
// first pass gives every pixel its own colour and marks in the depth buffer where an edge needs smoothing;
// then the full pass, depth-tested against the marks, shades only there. A software rasteriser skips the
// shading of pixels that fail an early depth test, so the flat areas cost only the first pass.
inline constexpr const char* kFxaaFragment = R"(#version 330 core
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
    // Unfiltered reads for the edge test (they are the cheap ones on a software rasteriser); green stands in
    // for luminance.
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 hi = textureSize(uScene, 0) - 1;
    vec3 rgbM = texelFetch(uScene, p, 0).rgb;
    float lM = rgbM.g;
    // Corner names follow the usual formulation, whose offsets run in texture space.
    float lNW = texelFetch(uScene, clamp(p + ivec2(-1, -1), ivec2(0), hi), 0).g;
    float lNE = texelFetch(uScene, clamp(p + ivec2(1, -1), ivec2(0), hi), 0).g;
    float lSW = texelFetch(uScene, clamp(p + ivec2(-1, 1), ivec2(0), hi), 0).g;
    float lSE = texelFetch(uScene, clamp(p + ivec2(1, 1), ivec2(0), hi), 0).g;
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    bool flatArea = lMax - lMin < max(0.05, lMax * 0.125);  // nothing to smooth
#if MARK_EDGES
    fragColor = vec4(rgbM, 1.0);
    gl_FragDepth = flatArea ? 0.0 : 1.0;
}
#else
    if (flatArea) {
        fragColor = vec4(rgbM, 1.0);
        return;
    }
    vec2 uv = (vec2(p) + 0.5) * uTexel;
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, uv - dir * (1.0 / 6.0)).rgb + texture(uScene, uv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
    fragColor = vec4((b.g < lMin || b.g > lMax) ? a : b, 1.0);
}
#endif
)";

}  // namespace hh::shaders
