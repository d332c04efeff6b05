/*
 * Turns one scene and one camera into culled, grouped instance data for a frame. Build empties the
 * previous frame, fixes the view, then passes the active renderers and particle effects to the Add
 * methods, which test against that view's frustum and append to a batch, the shadow list or the
 * see-through list. The view therefore has to be set before anything is added. Batches outlive the
 * frame: they are emptied but not removed, so the batch index remembered in a renderer's lookups
 * stays a good first guess.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderData.h"

namespace engine {
namespace {

// A pose change eases in over this long, so a walk turning into a run does not snap.
constexpr float kPoseBlendSeconds = 0.18f;
// Blob shadows float this far above the ground under their caster.
constexpr float kShadowLift = 0.03f;
constexpr float kCharacterShadowWidth = 1.1f;

struct MeshSphere {
    Vec3 center;
    float radius;
};

// Builds each mesh once, on the first call, just to read its bounding sphere; later calls return
// the same table, indexed by MeshId.
const std::array<MeshSphere, kMeshCount>& MeshBounds() {
    static const std::array<MeshSphere, kMeshCount> bounds = [] {
        std::array<MeshSphere, kMeshCount> b{};
        for (int i = 0; i < kMeshCount; ++i) {
            const MeshData mesh = BuildMesh(static_cast<MeshId>(i));
            b[static_cast<std::size_t>(i)] = {mesh.center, mesh.radius};
        }
        return b;
    }();
    return bounds;
}

// Names not listed here, "fill_ring" among them, come out as Lit; AddSprite ignores the mode and
// tests for "fill_ring" by name.
SurfaceMode ModeOf(const std::string& shader) {
    if (shader == "unlit" || shader == "sprite") return SurfaceMode::Unlit;
    if (shader == "ground") return SurfaceMode::Ground;
    if (shader == "see_through") return SurfaceMode::SeeThrough;
    return SurfaceMode::Lit;
}

// Rotation × scale and translation as the three rows of a 3 × 4 matrix.
void Rows(Quat q, Vec3 scale, Vec3 t, float out[12]) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                           {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                           {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    const float s[3] = {scale.x, scale.y, scale.z};
    const float tt[3] = {t.x, t.y, t.z};
    for (int i = 0; i < 3; ++i) {
        // Scaling column j by s[j] applies the scale along the mesh's own axes, before the
        // rotation.
        for (int j = 0; j < 3; ++j) out[i * 4 + j] = r[i][j] * s[j];
        out[i * 4 + 3] = tt[i];
    }
}

Vec3 Apply(const float rows[12], Vec3 p) {
    return {rows[0] * p.x + rows[1] * p.y + rows[2] * p.z + rows[3], rows[4] * p.x + rows[5] * p.y + rows[6] * p.z + rows[7],
            rows[8] * p.x + rows[9] * p.y + rows[10] * p.z + rows[11]};
}

float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

void SetColor(float out[4], Color c) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Refreshes the lookups that follow the renderer's drawn material.
void LookUpMaterial(const Renderer& renderer, RendererLookups& l) {
    const Material& m = renderer.DrawnMaterial();
    // The strings are compared as well as the address, since a material can be edited in place and
    // keep its address. MainColor is not kept here: callers read it from the material each time,
    // so colour edits need no refresh.
    if (l.material == &m && l.shader == m.Shader && l.texture == m.MainTexture) return;
    l.material = &m;
    l.shader = m.Shader;
    l.texture = m.MainTexture;
    l.mode = static_cast<int>(ModeOf(m.Shader));
    l.picture = TextureLibrary::Shared().Get(m.MainTexture.empty() ? std::string_view("white") : std::string_view(m.MainTexture));
    if (!l.picture) l.picture = TextureLibrary::Shared().Get("white");
}

}  // namespace

View DrawList::ViewOf(const Camera& camera, int width, int height) {
    View v;
    const Transform& t = camera.GetTransform();
    const Quat q = t.Rotation();
    v.eye = t.Position();
    v.right = q * Vec3::Right();
    v.up = q * Vec3::Up();
    v.forward = q * Vec3::Forward();
    v.nearClip = camera.NearClip;
    v.farClip = camera.FarClip;
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
    v.projection = camera.Orthographic ? Mat4::Orthographic(camera.OrthographicSize, aspect, camera.NearClip, camera.FarClip)
                                       : Mat4::Perspective(camera.FieldOfView, aspect, camera.NearClip, camera.FarClip);
    v.view = camera.ViewMatrix();
    v.viewProjection = v.projection * v.view;
    v.frustum = Frustum::FromViewProjection(v.viewProjection);
    v.valid = true;
    return v;
}

// The batch entries and their capacity stay, which keeps cached batch indices usable, so a batch
// not used this frame remains in the list with no instances. Of the view only `valid` is reset;
// its matrices keep their old values.
void DrawList::Clear() {
    for (MeshBatch& b : _meshes) b.instances.clear();
    for (SpriteBatch& b : _sprites) b.instances.clear();
    _shadows.clear();
    _seeThrough.clear();
    _stats = {};
    _view.valid = false;
}

void DrawList::Build(const Scene& scene, int width, int height) {
    const Ref<Camera> camera = Camera::Main();
    Build(scene, camera.Get(), width, height);
}

void DrawList::Build(const Scene& scene, const Camera* camera, int width, int height) {
    Clear();
    // The list is already cleared here, so a missing camera, a camera from another scene or an
    // empty framebuffer leaves an empty list with an invalid view, not last frame's data.
    if (!camera || &camera->GetScene() != &scene || width <= 0 || height <= 0) return;
    _view = ViewOf(*camera, width, height);

    if (const auto* renderers = ActiveRenderers(scene))
        for (const Ref<Renderer>& ref : *renderers) {
            Renderer* r = ref.Get();
            if (!r) continue;
            ++_stats.renderers;
            if (r->Kind() == RendererKind::Mesh) AddMesh(static_cast<MeshRenderer&>(*r));
            else AddSprite(static_cast<SpriteRenderer&>(*r));
        }
    if (const auto* effects = ActiveParticleEffects(scene))
        for (const Ref<ParticleEffect>& ref : *effects)
            if (const ParticleEffect* e = ref.Get()) AddParticles(*e);

    // Farthest first, so that nearer surfaces blend over those behind them. Items at equal
    // distance come in no fixed order.
    std::sort(_seeThrough.begin(), _seeThrough.end(),
              [](const SeeThroughItem& a, const SeeThroughItem& b) { return a.distance > b.distance; });
    // Batches left empty from earlier frames do not count. With 3 filled mesh batches, 2 filled
    // sprite batches, some shadows and 4 see-through items the total is 3 + 2 + 1 + 4 = 10.
    for (const MeshBatch& b : _meshes) _stats.batches += b.instances.empty() ? 0 : 1;
    for (const SpriteBatch& b : _sprites) _stats.batches += b.instances.empty() ? 0 : 1;
    _stats.batches += _shadows.empty() ? 0 : 1;
    _stats.batches += static_cast<int>(_seeThrough.size());
}

// `cached` is a hint kept by the caller between frames. It is used only after a range and key
// check, because the renderer's mesh or material may have changed; otherwise a linear search finds
// or appends the batch and updates the hint. The returned reference lasts until the next append,
// which can reallocate _meshes, so use it at once.
MeshBatch& DrawList::MeshBatchFor(MeshId mesh, SurfaceMode mode, const Texture* texture, int& cached) {
    if (cached >= 0 && cached < static_cast<int>(_meshes.size())) {
        MeshBatch& b = _meshes[static_cast<std::size_t>(cached)];
        if (b.mesh == mesh && b.mode == mode && b.texture == texture) return b;
    }
    for (std::size_t i = 0; i < _meshes.size(); ++i) {
        MeshBatch& b = _meshes[i];
        if (b.mesh == mesh && b.mode == mode && b.texture == texture) {
            cached = static_cast<int>(i);
            return b;
        }
    }
    cached = static_cast<int>(_meshes.size());
    return _meshes.emplace_back(MeshBatch{mesh, mode, texture, {}});
}

// Same scheme as MeshBatchFor with the picture as the only key; pictures, rings and particles can
// mix because the mode travels in each instance.
SpriteBatch& DrawList::SpriteBatchFor(const Texture* texture, int& cached) {
    if (cached >= 0 && cached < static_cast<int>(_sprites.size()) && _sprites[static_cast<std::size_t>(cached)].texture == texture)
        return _sprites[static_cast<std::size_t>(cached)];
    for (std::size_t i = 0; i < _sprites.size(); ++i)
        if (_sprites[i].texture == texture) {
            cached = static_cast<int>(i);
            return _sprites[i];
        }
    cached = static_cast<int>(_sprites.size());
    return _sprites.emplace_back(SpriteBatch{texture, {}});
}

void DrawList::AddMesh(MeshRenderer& renderer) {
    RendererLookups& l = renderer.lookups;
    // The second test covers an empty Mesh, which equals an empty cached name and would otherwise
    // leave the index negative. A name that FindMesh does not know becomes a box.
    if (l.meshName != renderer.Mesh || (l.mesh < 0 && l.meshName.empty())) {
        l.meshName = renderer.Mesh;
        const auto id = FindMesh(renderer.Mesh);
        l.mesh = id ? static_cast<int>(*id) : static_cast<int>(MeshId::Box);
    }
    LookUpMaterial(renderer, l);
    const MeshId mesh = static_cast<MeshId>(l.mesh);

    const Transform& t = renderer.GetTransform();
    const Quat rotation = t.Rotation();
    // Size stretches the mesh but not its offset: with a lossy scale of 2, a Size of 3 and an
    // Offset of 1 on an axis, the mesh is scaled by 6 and moved by 2 before rotation.
    const Vec3 scale = Scale(t.LossyScale(), renderer.Size);
    const Vec3 position = t.Position() + rotation * Scale(t.LossyScale(), renderer.Offset);
    MeshInstance inst;
    Rows(rotation, scale, position, inst.rows);

    const MeshSphere& bounds = MeshBounds()[static_cast<std::size_t>(mesh)];
    const Vec3 center = Apply(inst.rows, bounds.center);
    // The largest axis scale keeps the sphere around the whole mesh under uneven scaling: radius
    // 0.5 with scale (1, -4, 2) gives 2.
    const float radius = bounds.radius * MaxAbs(scale);
    // The shadow is checked apart: it may be on screen while its caster is just above the top edge.
    const bool visible = _view.frustum.SphereVisible(center, radius);

    if (renderer.CastShadow) {
        // Height does not widen a shadow, so only the x and z scales count. A non-character with
        // bounds radius 1 and scale 2 gets 2 × 1 × 2 × 0.7 = 2.8.
        const float width = IsCharacterMesh(mesh) ? kCharacterShadowWidth * std::max(std::abs(scale.x), std::abs(scale.z))
                                                  : 2 * bounds.radius * std::max(std::abs(scale.x), std::abs(scale.z)) * 0.7f;
        const Vec3 at{position.x, position.y + kShadowLift, position.z};
        if (_view.frustum.SphereVisible(at, width)) {
            MeshInstance& s = _shadows.emplace_back();
            Rows(Quat::Identity(), {width, 1, width}, at, s.rows);
            SetColor(s.color, {0, 0, 0, 1});
            s.params[0] = s.params[1] = s.params[2] = s.params[3] = 0;
            ++_stats.instances;
        }
    }
    if (!visible) {
        ++_stats.culled;
        return;
    }

    const SurfaceMode mode = static_cast<SurfaceMode>(l.mode);
    Color color = Times(renderer.DrawnMaterial().MainColor, renderer.Tint);
    // The override is read for see-through surfaces alone and multiplies rather than replaces:
    // alphas of 1, 0.5 and 0.4 end as 0.2.
    if (mode == SurfaceMode::SeeThrough && renderer.HasOverrideColor()) color = Times(color, renderer.OverrideColor());
    SetColor(inst.color, color);
    inst.params[0] = inst.params[1] = inst.params[2] = inst.params[3] = 0;
    if (IsCharacterMesh(mesh)) {
        if (!l.animatorLooked || !l.animator) {
            l.animator = renderer.Owner().GetComponent<AnimationController>();
            l.animatorLooked = true;
        }
        if (const AnimationController* a = l.animator.Get()) {
            inst.params[0] = static_cast<float>(a->CurrentPose());
            inst.params[1] = a->Phase();
            inst.params[2] = static_cast<float>(a->PreviousPose());
            // Blend weight toward the current pose: 0.09 s into it gives 0.5, and from 0.18 s on
            // it stays at 1.
            inst.params[3] = std::min(1.0f, a->SecondsInPose() / kPoseBlendSeconds);
        } else {
            inst.params[3] = 1;
        }
    }
    ++_stats.instances;
    if (mode == SurfaceMode::SeeThrough) {
        // Kept out of the batches because each item needs its own place in the far-to-near order.
        // The distance is taken to the bounds' centre, not the transform's position.
        _seeThrough.push_back({mesh, l.picture, inst, Distance(center, _view.eye)});
        return;
    }
    MeshBatchFor(mesh, mode, l.picture, l.batch).instances.push_back(inst);
}

void DrawList::AddSprite(SpriteRenderer& renderer) {
    RendererLookups& l = renderer.lookups;
    LookUpMaterial(renderer, l);
    // The sprite's own picture wins over the material's.
    const Texture* picture = l.picture;
    if (!renderer.Sprite.empty()) {
        if (l.meshName != renderer.Sprite || l.mesh != -2) {
            l.meshName = renderer.Sprite;
            l.mesh = -2;
            l.animatorLooked = false;
        }
        if (const Texture* own = TextureLibrary::Shared().Get(renderer.Sprite)) picture = own;
    }
    const Transform& t = renderer.GetTransform();
    const Vec3 scale = t.LossyScale();
    const Vec3 center = t.Position();
    const float w = renderer.Size.x * scale.x, h = renderer.Size.y * scale.y;
    // 0.71 is just over half the diagonal of a unit square, so the sphere reaches the corners of a
    // centred quad whichever way it turns; a 2 by 1 sprite tests with 1.42.
    if (!_view.frustum.SphereVisible(center, 0.71f * std::max(std::abs(w), std::abs(h)))) {
        ++_stats.culled;
        return;
    }
    // Billboards all take the camera's own axes, so they lie parallel to the screen rather than
    // each turning toward the eye.
    Vec3 right = _view.right, up = _view.up;
    if (!renderer.Billboard) {
        right = t.Right();
        up = t.Up();
    }
    const bool ring = l.shader == "fill_ring";
    SpriteInstance s{};
    s.center[0] = center.x, s.center[1] = center.y, s.center[2] = center.z, s.center[3] = 0;
    s.right[0] = right.x * w, s.right[1] = right.y * w, s.right[2] = right.z * w;
    s.right[3] = static_cast<float>(ring ? SpriteMode::Ring : SpriteMode::Picture);
    s.up[0] = up.x * h, s.up[1] = up.y * h, s.up[2] = up.z * h, s.up[3] = renderer.Angle();
    SetColor(s.color, Times(renderer.DrawnMaterial().MainColor, renderer.Tint));
    ++_stats.instances;
    // Rings ignore their own picture and use white, so they share one batch whatever their
    // materials name.
    SpriteBatchFor(ring ? TextureLibrary::Shared().Get("white") : picture, l.batch).instances.push_back(s);
}

void DrawList::AddParticles(const ParticleEffect& effect) {
    if (effect.Alive() == 0) return;
    const Texture* picture = TextureLibrary::Shared().Get(effect.Picture.empty() ? std::string_view("dot") : std::string_view(effect.Picture));
    if (!picture) picture = TextureLibrary::Shared().Get("dot");
    int cached = -1;
    // The reference stays good through the loop because nothing there appends to _sprites.
    SpriteBatch& batch = SpriteBatchFor(picture, cached);
    for (int i = 0; i < effect.Alive(); ++i) {
        const Particle& p = effect.Particles()[static_cast<std::size_t>(i)];
        // Fraction of life spent; a life of zero or less counts as finished instead of dividing by
        // zero. Age 0.5 of life 2 gives 0.25, so a size going from 1 to 3 is 1.5.
        const float k = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1;
        const float size = effect.StartSize + (effect.EndSize - effect.StartSize) * k;
        // Particles outside the view are dropped without adding to `culled`, which counts
        // renderers.
        if (!_view.frustum.SphereVisible(p.position, size)) continue;
        const Color c{effect.StartColor.r + (effect.EndColor.r - effect.StartColor.r) * k,
                      effect.StartColor.g + (effect.EndColor.g - effect.StartColor.g) * k,
                      effect.StartColor.b + (effect.EndColor.b - effect.StartColor.b) * k,
                      effect.StartColor.a + (effect.EndColor.a - effect.StartColor.a) * k};
        SpriteInstance s{};
        s.center[0] = p.position.x, s.center[1] = p.position.y, s.center[2] = p.position.z, s.center[3] = p.spin * p.age * 3;
        s.right[0] = _view.right.x * size, s.right[1] = _view.right.y * size, s.right[2] = _view.right.z * size;
        s.right[3] = static_cast<float>(SpriteMode::Particle);
        s.up[0] = _view.up.x * size, s.up[1] = _view.up.y * size, s.up[2] = _view.up.z * size, s.up[3] = 0;
        SetColor(s.color, c);
        batch.instances.push_back(s);
        ++_stats.instances;
    }
}

}  // namespace engine
