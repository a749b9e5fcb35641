#include "engine/render/ScenePasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderGpu.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace hh {

namespace {

// A scene without a light still gets a sun, so nothing is drawn flat by accident.
constexpr Vec3 kDefaultToLight{-0.35f, 0.80f, -0.48f};
constexpr float kBackdropSize = 40.0f;  // half-diagonal in metres from which a mesh counts as scenery
// Seen smaller than this (half-diagonal, in pixels) a mesh draws its coarse stand-in, whose panels would
// still be only a few pixels across.
constexpr float kDistantPixels = 28.0f;

// Inverse transpose of the upper 3x3, so normals stay perpendicular under non-uniform scale.
void NormalMatrix(const Mat4& m, float out[9]) {
    float a = m.m[0][0], b = m.m[1][0], c = m.m[2][0];
    float d = m.m[0][1], e = m.m[1][1], f = m.m[2][1];
    float g = m.m[0][2], h = m.m[1][2], i = m.m[2][2];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    float k = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // The inverse transpose is the cofactor matrix / det; written column by column (A B C is the first row of
    // cofactors, so the first column is A D G).
    out[0] = A * k, out[1] = D * k, out[2] = G * k;
    out[3] = B * k, out[4] = E * k, out[5] = H * k;
    out[6] = C * k, out[7] = F * k, out[8] = I * k;
}

float Determinant3(const Mat4& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
           m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
           m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
}

ScenePasses::Instance InstanceOf(const ScenePasses::DrawItem& it) {
    const MeshRenderer& mr = *it.renderer;
    ScenePasses::Instance inst;
    std::memcpy(inst.model, it.model.Data(), sizeof(inst.model));
    NormalMatrix(it.model, inst.normal);
    inst.tint[0] = mr.color.r, inst.tint[1] = mr.color.g, inst.tint[2] = mr.color.b;
    inst.tint[3] = Mathf::Clamp01(mr.color.a);
    inst.emissive[0] = mr.emissive.r, inst.emissive[1] = mr.emissive.g, inst.emissive[2] = mr.emissive.b;
    inst.emissive[3] = 0.0f;
    inst.material[0] = std::max(0.0f, mr.specular);
    inst.material[1] = 4.0f + 124.0f * Mathf::Clamp01(mr.smoothness);
    inst.material[2] = mr.unlit ? 1.0f : 0.0f;
    inst.material[3] = mr.receiveShadows ? 1.0f : 0.0f;
    return inst;
}

// The lamps (bits, nearest first) whose reach touches an item's world box: beyond its reach a lamp adds
// nothing.
uint32_t LampsReaching(const ScenePasses::PointLights& lamps, const ScenePasses::DrawItem& it) {
    uint32_t mask = 0;
    for (int l = 0; l < lamps.count; ++l) {
        const float* p = &lamps.places[l * 4];
        const Vec3 gap = Vec3::Max(Vec3::Zero(), Vec3{std::fabs(p[0] - it.center.x) - it.extents.x,
                                                      std::fabs(p[1] - it.center.y) - it.extents.y,
                                                      std::fabs(p[2] - it.center.z) - it.extents.z});
        if (gap.SqrMagnitude() < p[3] * p[3]) mask |= 1u << l;
    }
    return mask;
}

// Haze as the mesh and sprite programs take it.
float FogDensity(const RenderSettings& env) {
    return env.fog ? std::max(0.0f, env.fogDensity) : 0.0f;
}

}  // namespace

// ------------------------------------------------------------------------------------------ the frame

void ScenePasses::Draw(const Runtime& runtime, RenderTarget& target, bool ready,
                       const RendererSettings& settings, RenderStats& stats) {
    stats = {};
    stats_ = &stats;
    const RenderSettings& env = RenderSettings::Current(runtime);
    const Camera* camera = Camera::Drawing(runtime);
    Clear(target, camera, env);
    if (!ready || !camera) return;

    View view = MakeView(*camera, env, target);
    // Wrapped so the float keeps its precision over long runs.
    view.time = static_cast<float>(std::fmod(runtime.time().unscaledTime, 3600.0));
    const SunLight sun = FindSun(runtime);
    PointLights lamps;
    if (env.lampsOn) FindPointLights(runtime, view, lamps);
    Gather(runtime, view, lists_);
    bool shadows = FitShadows(view, sun, settings, lists_);
    const bool drawStill = shadows && !gpu_->shadowMap.stillDrawn();
    BuildBatches(lists_, lamps, batches_);
    // The sea's program is built when a sea first shows; without it the sea draws as plain water.
    bool water = false;
    for (const auto* list : {&batches_.solid, &batches_.seeThrough})
        for (const Batch& b : *list) water = water || b.water;
    // Lamps in view draw with the programs that add them; without such a program the frame goes without
    // lamps.
    lamps_ = lamps.count > 0 && gpu_->EnsureMeshProgram(false, true);
    if (!lamps_) lamps.count = 0;
    frameLamps_ = lamps;
    if (water && !gpu_->EnsureMeshProgram(true, lamps_))
        for (auto* list : {&batches_.solid, &batches_.seeThrough})
            for (Batch& b : *list) b.water = false;
    // Without casters the map would hold an old frame's shadows: switch shadows off instead of clearing.
    if (batches_.casters.empty() && stillMembers_ == 0) shadows = false;
    if (shadows) {
        ShadowPass(batches_, drawStill, target);
        stats.shadowCasters = static_cast<int>(lists_.casters.size() + stillMembers_);
        stats.stillShadowCasters = static_cast<int>(stillMembers_);
        stats.stillShadowsDrawn = drawStill;
    }
    SolidPass(view, sun, shadows, batches_.solid);
    stats.meshesDrawn = static_cast<int>(lists_.solid.size() + lists_.seeThrough.size());
    if (camera->clearSky) SkyPass(view, sun);
    SeeThroughPass(batches_.seeThrough);
    ParticlePass(runtime, view);
    GatherSprites(runtime, view, sprites_);
    SpritePass(view, sprites_);
    glBindVertexArray(0);
}

void ScenePasses::Clear(RenderTarget& target, const Camera* camera, const RenderSettings& env) {
    glBindVertexArray(0);
    target.Bind();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // clockwise seen from outside is the front in this left-handed world
    Color clear = camera && !camera->clearSky ? camera->backgroundColor
                                              : (camera ? env.skyHorizonColor : Color(0.08f, 0.09f, 0.11f));
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

ScenePasses::View ScenePasses::MakeView(const Camera& camera, const RenderSettings& env,
                                        const RenderTarget& target) {
    View v;
    v.time = 0.0f;
    v.camera = &camera;
    v.env = &env;
    v.aspect = static_cast<float>(target.width()) / static_cast<float>(target.height());
    v.position = camera.transform().position();
    v.rotation = camera.transform().rotation().Normalized();
    v.forward = v.rotation * Vec3::Forward();
    v.viewProjection = camera.ProjectionMatrix(v.aspect) * camera.worldToCameraMatrix();
    Frustum::Planes(v.viewProjection, v.planeNormals, v.planeOffsets);
    const float halfFov = camera.SafeFieldOfView() * 0.5f * Mathf::kDeg2Rad;
    v.focalPixels = static_cast<float>(target.height()) * 0.5f / std::tan(halfFov);
    return v;
}

ScenePasses::SunLight ScenePasses::FindSun(const Runtime& runtime) {
    const Light* light = Light::Sun(runtime);
    SunLight sun;
    sun.fromScene = light != nullptr;
    Vec3 toLight = light ? -light->transform().forward() : kDefaultToLight.Normalized();
    if (toLight.SqrMagnitude() < 1e-8f) toLight = kDefaultToLight.Normalized();
    sun.toLight = toLight.Normalized();
    sun.color = light ? light->color : Color(1.0f, 0.96f, 0.88f);
    sun.intensity = light ? std::max(0.0f, light->intensity) : 1.0f;
    sun.castsShadows = !light || light->shadows;
    sun.shadowStrength = light ? Mathf::Clamp01(light->shadowStrength) : 0.8f;
    return sun;
}

// ------------------------------------------------------------------------------------------ gather

void ScenePasses::Gather(const Runtime& runtime, const View& view, DrawLists& out) {
    out.solid.clear();
    out.seeThrough.clear();
    out.casters.clear();
    runtime.Index<MeshRenderer>().ForEach([&](const MeshRenderer& mr) {
        if (mr.color.a <= 0.0f) return;
        auto* filter = mr.GetComponent<MeshFilter>();
        if (!filter) return;
        const Mesh& mesh = filter->MeshToDraw();
        DrawItem item{nullptr, &mr, mr.transform().localToWorldMatrix(), {}, {}, false, 0.0f, mr.water};
        Frustum::TransformBox(item.model, mesh.bounds.center, mesh.bounds.extents, item.center, item.extents);
        const float eye = (item.center - view.position).Magnitude();
        const bool distant = item.extents.Magnitude() * view.focalPixels < kDistantPixels * eye;
        const std::shared_ptr<Mesh>* coarse = distant ? &filter->DistantMesh() : nullptr;
        const bool own = !coarse || !*coarse;
        // The arrays of a mesh that is only drawn go once its GPU copy is made; a renderer that has no copy
        // yet (another one drew it first) has them built again.
        if (own && filter->arraysDropped() && !gpu_->meshes.Current(mesh)) filter->RestoreArrays();
        item.gpu = gpu_->meshes.Get(own ? filter->mesh : *coarse);
        if (!item.gpu) return;
        if (own) filter->DropArrays();
        item.mirrored = Determinant3(item.model) < 0.0f;
        item.distance = Vec3::Dot(item.center - view.position, view.forward);
        // Flat ground pieces only shade what lies under them; leaving them out of the shadow pass saves
        // filling the whole map with the ground.
        bool flat = item.extents.y < 0.02f * std::max(item.extents.x, item.extents.z);
        if (mr.castsShadow() && !flat) {
            // A fine body's panels are smaller than the sun map's texels (7-14 cm), so an undented one casts
            // with its coarse stand-in, whose flat panels lie just inside the rounded body: the body never
            // falls in its own stand-in's shadow. A dented body keeps its own mesh, as its dents would.
            DrawItem caster = item;
            if (!coarse) coarse = &filter->DistantMesh();
            if (*coarse)
                if (const GpuMesh* g = gpu_->meshes.Get(*coarse)) caster.gpu = g;
            out.casters.push_back(caster);
        }
        if (!Frustum::BoxVisible(view.planeNormals, view.planeOffsets, item.center, item.extents)) {
            ++stats_->meshesCulled;
            return;
        }
        (mr.color.a < 1.0f ? out.seeThrough : out.solid).push_back(item);
    });
}

// ------------------------------------------------------------------------------------------ shadow

bool ScenePasses::FitShadows(const View& view, const SunLight& sun, const RendererSettings& settings,
                             DrawLists& lists) {
    std::vector<DrawItem>& casters = lists.casters;
    lists.stillCasters.clear();
    const Vec3 toLight = sun.toLight;
    if (!settings.shadows || !sun.castsShadows || !(toLight.y > 0.02f)) {
        casters.clear();
        return false;
    }
    const float reach = std::min(settings.shadowDistance, view.camera->SafeFar());
    gpu_->shadowMap.Fit(toLight, view.position, view.rotation, view.camera->SafeFieldOfView(), view.aspect,
                        reach);
    if (SortOutStillCasters(lists)) gpu_->shadowMap.ForgetStill();
    // A caster matters only if its shadow can land in view: stretch its box along the light over the length
    // of its shadow and test that against the view, cut off at the shadow distance.
    std::erase_if(casters, [&](const DrawItem& it) {
        if (!gpu_->shadowMap.Covers(it.center, it.extents)) return true;
        if (it.distance - it.extents.Magnitude() > reach) return true;
        float length = 2.0f * it.extents.y / std::max(toLight.y, 0.2f) + 1.0f;
        Vec3 half = -toLight * (length * 0.5f);
        Vec3 c = it.center + half;
        Vec3 e = it.extents + Vec3{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
        return !Frustum::BoxVisible(view.planeNormals, view.planeOffsets, c, e);
    });
    return true;
}

bool ScenePasses::SortOutStillCasters(DrawLists& lists) {
    ShadowMap& map = gpu_->shadowMap;
    ++shadowFrame_;
    bool redraw = !map.stillDrawn();
    size_t membersSeen = 0, resting = 0;
    trackOf_.clear();
    for (const DrawItem& it : lists.casters) {
        CasterTrack& t = casterTracks_[it.renderer];
        const bool same = t.seen != 0 && t.gpu == it.gpu && t.contentHash == it.gpu->contentHash &&
                          std::memcmp(t.model.Data(), it.model.Data(), sizeof(float) * 16) == 0;
        if (!same) {
            t.model = it.model;
            t.gpu = it.gpu;
            t.contentHash = it.gpu->contentHash;
            t.changed = shadowFrame_;
            redraw = redraw || t.inStill;
        }
        t.seen = shadowFrame_;
        if (t.inStill)
            ++membersSeen;
        else if (shadowFrame_ - t.changed >= kStillFrames && map.StillCovers(it.center, it.extents))
            ++resting;
        trackOf_.push_back(&t);
    }
    // One the still map holds is no longer a caster (gone, hidden, no longer casting).
    redraw = redraw || membersSeen != stillMembers_;
    // What came to rest since is drawn every frame until enough has gathered to draw the still map again.
    redraw = redraw || resting > stillMembers_ / 8;
    std::erase_if(casterTracks_, [&](const auto& entry) { return entry.second.seen != shadowFrame_; });
    if (redraw) stillMembers_ = 0;
    size_t kept = 0;
    for (size_t i = 0; i < lists.casters.size(); ++i) {
        CasterTrack& t = *trackOf_[i];
        const DrawItem& it = lists.casters[i];
        if (redraw) {
            t.inStill = shadowFrame_ - t.changed >= kStillFrames && map.StillCovers(it.center, it.extents);
            if (t.inStill) {
                lists.stillCasters.push_back(it);
                ++stillMembers_;
            }
        }
        if (!t.inStill) lists.casters[kept++] = it;
    }
    lists.casters.resize(kept);
    return redraw;
}

void ScenePasses::ShadowPass(const Batches& batches, bool drawStill, RenderTarget& target) {
    ShadowMap& map = gpu_->shadowMap;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    gpu_->shadowProgram.Use();
    if (drawStill) {
        map.BeginStillPass();
        SetUniform(gpu_->shadowViewProjection, map.stillViewProjection());
        DrawBatches(batches.stillCasters, true);
        map.MarkStillDrawn();
    }
    map.BeginPass();
    SetUniform(gpu_->shadowViewProjection, map.lightViewProjection());
    DrawBatches(batches.casters, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    target.Bind();
}

// ------------------------------------------------------------------------------------------ batches

void ScenePasses::BuildBatches(DrawLists& lists, const PointLights& lamps, Batches& out) {
    out.instances.clear();
    AppendBatches(lists.casters, out.casters, nullptr, out.instances);
    AppendBatches(lists.stillCasters, out.stillCasters, nullptr, out.instances);
    AppendBatches(lists.solid, out.solid, &lamps, out.instances);
    // See-through meshes draw one by one, far to near, so they blend in the right order.
    std::sort(lists.seeThrough.begin(), lists.seeThrough.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    out.seeThrough.clear();
    for (const DrawItem& it : lists.seeThrough) {
        out.seeThrough.push_back(
            Batch{it.gpu, it.mirrored, it.water, out.instances.size(), 1, LampsReaching(lamps, it)});
        out.instances.push_back(InstanceOf(it));
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(out.instances.size() * sizeof(Instance)),
                 out.instances.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Groups items by mesh into batches (appending their instances); lit batches are ordered by nearest item and
// know the lamps that reach them.
void ScenePasses::AppendBatches(std::vector<DrawItem>& items, std::vector<Batch>& out,
                                const PointLights* lamps, std::vector<Instance>& instances) {
    const bool byDistance = lamps != nullptr;
    out.clear();
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.gpu != b.gpu) return a.gpu < b.gpu;
        if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
        if (a.water != b.water) return a.water < b.water;
        return a.distance < b.distance;
    });
    struct Run {
        size_t start, count;
        float nearest;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < items.size();) {
        size_t j = i;
        while (j < items.size() && items[j].gpu == items[i].gpu && items[j].mirrored == items[i].mirrored &&
               items[j].water == items[i].water)
            ++j;
        // Ground, sea and hills cover most of the screen behind everything else: drawn after the rest they
        // are shaded only where nothing stands in front of them.
        float key = items[i].extents.Magnitude() > kBackdropSize ? 1e9f : items[i].distance;
        runs.push_back({i, j - i, key});
        i = j;
    }
    // Nearest batches first, so hidden fragments further back fail the depth test early.
    if (byDistance)
        std::stable_sort(runs.begin(), runs.end(),
                         [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
    for (const Run& run : runs) {
        const DrawItem& first = items[run.start];
        Batch batch{first.gpu, first.mirrored, first.water, instances.size(), run.count, 0};
        for (size_t n = run.start; n < run.start + run.count; ++n) {
            instances.push_back(InstanceOf(items[n]));
            if (lamps) batch.lampMask |= LampsReaching(*lamps, items[n]);
        }
        out.push_back(batch);
    }
}

void ScenePasses::DrawBatches(const std::vector<Batch>& batches, bool shadowPass) {
    const GLsizei stride = sizeof(Instance);
    bool water = false;
    if (!shadowPass) gpu_->meshPrograms[0][lamps_].Use();
    lampsGiven_[0] = lampsGiven_[1] = ~0u;  // not known: given at the first batch
    for (const Batch& b : batches) {
        if (!shadowPass && b.water != water) {
            water = b.water;
            gpu_->meshPrograms[water][lamps_].Use();
        }
        if (!shadowPass && lamps_ && lampsGiven_[water] != b.lampMask) GiveLamps(b.lampMask, water);
        glBindVertexArray(b.gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu_->instanceVbo);
        const size_t base = b.first * sizeof(Instance);
        auto attrib = [&](GLuint loc, GLint size, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offset));
            glVertexAttribDivisor(loc, 1);
        };
        for (GLuint c = 0; c < 4; ++c) attrib(3 + c, 4, offsetof(Instance, model) + c * 4 * sizeof(float));
        if (!shadowPass) {
            for (GLuint c = 0; c < 3; ++c)
                attrib(7 + c, 3, offsetof(Instance, normal) + c * 3 * sizeof(float));
            attrib(10, 4, offsetof(Instance, tint));
            attrib(11, 4, offsetof(Instance, emissive));
            attrib(12, 4, offsetof(Instance, material));
        }
        if (shadowPass) {
            // Of a closed body only the faces turned to the sun can be nearest to it: the others are left
            // out before they are filled. Open shapes (hills, boards) cast from either side.
            if (b.gpu->closed)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        glDrawElementsInstanced(GL_TRIANGLES, b.gpu->indexCount, b.gpu->indexType, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats_->drawCalls;
        ++stats_->batches;
        const int64_t triangles = static_cast<int64_t>(b.gpu->indexCount / 3) * static_cast<int64_t>(b.count);
        (shadowPass ? stats_->shadowTriangles : stats_->triangles) += triangles;
        // A software rasteriser sets up vertices on this thread and fills pixels on its own threads only
        // once the commands are flushed: handing over the frame in parts lets the two overlap.
        unflushedTriangles_ += triangles;
        if (unflushedTriangles_ >= kTrianglesPerFlush) {
            glFlush();
            unflushedTriangles_ = 0;
        }
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

// ------------------------------------------------------------------------------------------ solid, sky,
// see-through

void ScenePasses::SolidPass(const View& view, const SunLight& sun, bool shadows,
                            const std::vector<Batch>& solid) {
    const RenderSettings& env = *view.env;
    const float ambient = std::max(0.0f, env.ambientIntensity);
    // The mesh and the sea programs share the frame's light; the see-through pass reuses it.
    auto setUp = [&](GlProgram& program, const RenderGpu::MeshUniforms& u) {
        program.Use();
        SetUniform(u.viewProjection, view.viewProjection);
        SetUniform(u.shadowMatrix, gpu_->shadowMap.lightViewProjection());
        glUniform1f(u.shadowNormalOffset, shadows ? gpu_->shadowMap.texelWorld() : 0.0f);
        SetUniform(u.toLight, sun.toLight);
        SetUniform(u.lightColor, sun.color, sun.intensity);
        SetUniform(u.ambientSky, env.ambientSkyColor, ambient);
        SetUniform(u.ambientGround, env.ambientGroundColor, ambient);
        SetUniform(u.cameraPosition, view.position);
        SetUniform(u.fogColor, env.fogColor);
        glUniform1f(u.fogStart, std::max(0.0f, env.fogStart));
        glUniform1f(u.fogDensity, FogDensity(env));
        glUniform1i(u.shadowsOn, shadows ? 1 : 0);
        glUniform1f(u.shadowStrength, sun.shadowStrength);
        glUniform1f(u.shadowTexel, gpu_->shadowMap.texelUv());
        glUniform1i(u.shadowMap, 1);
        // The lamps are given batch by batch (DrawBatches), only those that reach it.
        glUniform1f(u.time, view.time);
        Color sky = Color::Lerp(env.skyHorizonColor, env.skyTopColor, 0.35f);
        SetUniform(u.skyReflection, sky);
    };
    GlProgram& sea = gpu_->meshPrograms[1][lamps_];
    if (sea.valid()) setUp(sea, gpu_->meshUniforms[1][lamps_]);
    setUp(gpu_->meshPrograms[0][lamps_], gpu_->meshUniforms[0][lamps_]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gpu_->shadowMap.texture());
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(solid, false);
}

void ScenePasses::GiveLamps(uint32_t mask, bool water) {
    float places[8 * 4], colors[8 * 3];
    int count = 0;
    for (int l = 0; l < frameLamps_.count; ++l) {
        if (!(mask & (1u << l))) continue;
        std::memcpy(&places[count * 4], &frameLamps_.places[l * 4], 4 * sizeof(float));
        std::memcpy(&colors[count * 3], &frameLamps_.colors[l * 3], 3 * sizeof(float));
        ++count;
    }
    const RenderGpu::MeshUniforms& u = gpu_->meshUniforms[water][1];
    glUniform1i(u.pointCount, count);
    if (count > 0) {
        glUniform4fv(u.pointPlaces, count, places);
        glUniform3fv(u.pointColors, count, colors);
    }
    lampsGiven_[water] = mask;
}

void ScenePasses::FindPointLights(const Runtime& runtime, const View& view, PointLights& out) {
    struct Near {
        const PointLight* light;
        Vec3 position;
        float distance;
    };
    std::vector<Near> near;
    runtime.Index<PointLight>().ForEach([&](const PointLight& p) {
        const float range = std::max(0.0f, p.range);
        if (range <= 0.0f || p.intensity <= 0.0f) return;
        const Vec3 at = p.transform().position();
        if (!Frustum::BoxVisible(view.planeNormals, view.planeOffsets, at, {range, range, range})) return;
        near.push_back({&p, at, (at - view.position).Magnitude()});
    });
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
    out.count = static_cast<int>(std::min<size_t>(near.size(), 8));
    for (int i = 0; i < out.count; ++i) {
        const Near& n = near[static_cast<size_t>(i)];
        const float k = n.light->intensity;
        out.places[i * 4 + 0] = n.position.x;
        out.places[i * 4 + 1] = n.position.y;
        out.places[i * 4 + 2] = n.position.z;
        out.places[i * 4 + 3] = n.light->range;
        out.colors[i * 3 + 0] = n.light->color.r * k;
        out.colors[i * 3 + 1] = n.light->color.g * k;
        out.colors[i * 3 + 2] = n.light->color.b * k;
    }
}

void ScenePasses::SkyPass(const View& view, const SunLight& sun) {
    const RenderSettings& env = *view.env;
    const RenderGpu::SkyUniforms& u = gpu_->ku;
    gpu_->skyProgram.Use();
    SetUniform(u.inverseViewProjection, view.viewProjection.Inverse());
    SetUniform(u.cameraPosition, view.position);
    SetUniform(u.topColor, env.skyTopColor);
    SetUniform(u.horizonColor, env.skyHorizonColor);
    SetUniform(u.groundColor, env.groundColor);
    SetUniform(u.fogColor, env.fogColor);
    SetUniform(u.toLight, sun.toLight);
    SetUniform(u.lightColor, sun.color, std::min(sun.intensity, 1.5f));
    glUniform1f(u.sunSize, sun.fromScene ? std::max(0.0f, env.sunSize) : 0.0f);
    // The clouds drift with the wind; one texture repeat spans about 4.5 km of sky at this scale.
    constexpr float kRepeatMetres = 4500.0f;
    glUniform1f(u.cloudCover, Mathf::Clamp01(env.cloudCover));
    SetUniform(u.cloudColor, env.cloudColor);
    glUniform2f(u.cloudDrift, std::fmod(env.cloudWind.x * view.time / kRepeatMetres, 1.0f),
                std::fmod(env.cloudWind.y * view.time / kRepeatMetres, 1.0f));
    glUniform1i(u.clouds, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu_->cloudTexture);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);  // the screen triangle winds the other way
    glBindVertexArray(gpu_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_->drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void ScenePasses::SeeThroughPass(const std::vector<Batch>& seeThrough) {
    if (seeThrough.empty()) return;
    gpu_->meshPrograms[0][lamps_].Use();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(seeThrough, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// ------------------------------------------------------------------------------------------ particles

void ScenePasses::ParticlePass(const Runtime& runtime, const View& view) {
    struct Run {
        const ParticleSystem* system;
        size_t first, count;
    };
    std::vector<Run> runs;
    particleData_.clear();
    runtime.Index<ParticleSystem>().ForEach([&](const ParticleSystem& ps) {
        const auto& list = ps.particles();
        if (list.empty()) return;
        // One box around the system's particles decides whether it is in view.
        Vec3 lo = list.front().position, hi = lo;
        float biggest = 0.0f;
        for (const ParticleSystem::Particle& p : list) {
            lo = Vec3::Min(lo, p.position);
            hi = Vec3::Max(hi, p.position);
            biggest = std::max(biggest, ps.SizeOf(p));
        }
        Vec3 half = (hi - lo) * 0.5f + Vec3::One() * biggest;
        if (!Frustum::BoxVisible(view.planeNormals, view.planeOffsets, (lo + hi) * 0.5f, half)) return;
        const size_t first = particleData_.size() / 8;
        for (const ParticleSystem::Particle& p : list) {
            const Color c = ps.ColorOf(p);
            particleData_.insert(particleData_.end(), {p.position.x, p.position.y, p.position.z, ps.SizeOf(p),
                                                       c.r, c.g, c.b, c.a});
        }
        runs.push_back({&ps, first, list.size()});
    });
    if (runs.empty() || !gpu_->EnsureParticleProgram()) return;
    const RenderSettings& env = *view.env;
    const RenderGpu::ParticleUniforms& u = gpu_->pu;
    gpu_->particleProgram.Use();
    SetUniform(u.viewProjection, view.viewProjection);
    SetUniform(u.cameraRight, view.rotation * Vec3::Right());
    SetUniform(u.cameraUp, view.rotation * Vec3::Up());
    SetUniform(u.cameraPosition, view.position);
    SetUniform(u.fogColor, env.fogColor);
    glUniform1f(u.fogStart, std::max(0.0f, env.fogStart));
    glUniform1f(u.fogDensity, FogDensity(env));
    glBindVertexArray(gpu_->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)),
                 particleData_.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    constexpr GLsizei kStride = 8 * sizeof(float);
    for (const Run& r : runs) {
        const size_t base = r.first * kStride;
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<void*>(base + 4 * sizeof(float)));
        glBlendFunc(GL_SRC_ALPHA, r.system->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(u.additive, r.system->additive ? 1.0f : 0.0f);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(r.count));
        ++stats_->drawCalls;
        stats_->particles += static_cast<int>(r.count);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// ------------------------------------------------------------------------------------------ sprites

void ScenePasses::GatherSprites(const Runtime& runtime, const View& view, std::vector<SpriteItem>& out) {
    out.clear();
    runtime.Index<SpriteRenderer>().ForEach([&](const SpriteRenderer& sr) {
        if (sr.color.a <= 0.0f) return;
        const Transform& t = sr.transform();
        Mat4 model;
        if (sr.billboard) {
            Vec3 s = t.lossyScale();
            model = Mat4::TRS(t.position(), view.rotation, {s.x * sr.size.x, s.y * sr.size.y, 1.0f});
        } else {
            model = t.localToWorldMatrix() * Mat4::Scale({sr.size.x, sr.size.y, 1.0f});
        }
        Vec3 c = model.MultiplyPoint(Vec3::Zero());
        float radius =
            std::max(std::fabs(sr.size.x), std::fabs(sr.size.y)) *
            std::max({std::fabs(t.lossyScale().x), std::fabs(t.lossyScale().y), std::fabs(t.lossyScale().z)});
        if (!Frustum::BoxVisible(view.planeNormals, view.planeOffsets, c, {radius, radius, radius})) return;
        out.push_back({&sr, model, Vec3::Dot(c - view.position, view.forward)});
    });
}

void ScenePasses::SpritePass(const View& view, std::vector<SpriteItem>& sprites) {
    if (sprites.empty()) return;
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteItem& a, const SpriteItem& b) {
        if (a.sprite->sortingOrder != b.sprite->sortingOrder)
            return a.sprite->sortingOrder < b.sprite->sortingOrder;
        return a.distance > b.distance;
    });
    const RenderSettings& env = *view.env;
    const RenderGpu::SpriteUniforms& u = gpu_->su;
    gpu_->spriteProgram.Use();
    SetUniform(u.cameraPosition, view.position);
    SetUniform(u.fogColor, env.fogColor);
    glUniform1f(u.fogStart, std::max(0.0f, env.fogStart));
    glUniform1f(u.fogDensity, FogDensity(env));
    glUniform1i(u.texture, 0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(gpu_->quadVao);
    for (const SpriteItem& s : sprites) {
        const SpriteRenderer& sr = *s.sprite;
        glBindTexture(GL_TEXTURE_2D, gpu_->SpriteTexture(sr.sprite));
        SetUniform(u.modelViewProjection, view.viewProjection * s.model);
        SetUniform(u.model, s.model);
        // Image rows run from the top, texture rows from the bottom: flip v by default.
        float u0 = sr.flipX ? 1.0f : 0.0f, du = sr.flipX ? -1.0f : 1.0f;
        float v0 = sr.flipY ? 0.0f : 1.0f, dv = sr.flipY ? 1.0f : -1.0f;
        glUniform4f(u.uvRect, u0, v0, du, dv);
        glUniform4f(u.color, sr.color.r, sr.color.g, sr.color.b, sr.color.a);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++stats_->drawCalls;
        ++stats_->sprites;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

}  // namespace hh
