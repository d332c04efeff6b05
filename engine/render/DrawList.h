#pragma once
// The draw list: a scene's render data turned into instance batches for one frame, ready for a GPU
// backend to upload and draw (one instanced draw per batch). It knows nothing of GL, so that the
// headless build, tests and benchmarks can build it too.
//
//   View              the main camera's matrices and axes for a framebuffer size; `valid` is false
//                     when the scene has no main camera
//   MeshInstance      one drawn mesh: world rows of a 3 × 4 matrix, colour, and params
//                     (characters: pose, phase, previous pose, blend toward the pose)
//   SpriteInstance    one camera-facing or oriented quad: centre (w: spin), right (w: SpriteMode),
//                     up (w: "_Angle" of a ring), colour
//   SurfaceMode       how the mesh shader lights a batch: from the material's shader name
//   MeshBatch         instances of one mesh with one mode and one picture
//   SpriteBatch       sprites and particles with one picture
//   SeeThroughItem    one see-through mesh, drawn on its own after the opaque ones, far to near
//   DrawList::Build   collects the active scene's renderers and particle effects: frustum culling,
//                     blob shadows under renderers that cast them, the see-through sort; reuses its
//                     storage, so a frame allocates nothing once the batches have grown
//   Stats             counts of the last Build, for tests and benchmarks

#include <cstdint>
#include <vector>

#include "engine/render/Meshes.h"
#include "engine/render/RenderMath.h"

namespace engine {

class Scene;
struct Texture;

struct View {
    bool valid = false;
    Mat4 view, projection, viewProjection;
    Vec3 eye, right, up, forward;
    Frustum frustum;
    float nearClip = 0.3f, farClip = 1000;
};

struct MeshInstance {
    float rows[12];
    float color[4];
    float params[4];
};

struct SpriteInstance {
    float center[4];
    float right[4];
    float up[4];
    float color[4];
};

enum class SurfaceMode : std::uint8_t { Lit = 0, Unlit = 1, Ground = 2, SeeThrough = 3, Shadow = 4 };
enum class SpriteMode : std::uint8_t { Picture = 0, Ring = 1, Particle = 2 };

struct MeshBatch {
    MeshId mesh;
    SurfaceMode mode;
    const Texture* texture;
    std::vector<MeshInstance> instances;
};

struct SpriteBatch {
    const Texture* texture;
    std::vector<SpriteInstance> instances;
};

struct SeeThroughItem {
    MeshId mesh;
    const Texture* texture;
    MeshInstance instance;
    float distance;  // from the eye, for the sort
};

class DrawList {
public:
    struct Stats {
        int renderers = 0;   // active renderers looked at
        int culled = 0;      // outside the view
        int instances = 0;   // meshes and sprites drawn, shadows and particles included
        int batches = 0;     // non-empty batches
    };

    void Build(const Scene& scene, int width, int height);                        // through the main camera
    void Build(const Scene& scene, const class Camera* camera, int width, int height);  // through that one
    void Clear();

    [[nodiscard]] const View& GetView() const noexcept { return _view; }
    [[nodiscard]] const std::vector<MeshBatch>& MeshBatches() const noexcept { return _meshes; }
    [[nodiscard]] const std::vector<MeshInstance>& Shadows() const noexcept { return _shadows; }
    [[nodiscard]] const std::vector<SeeThroughItem>& SeeThrough() const noexcept { return _seeThrough; }
    [[nodiscard]] const std::vector<SpriteBatch>& SpriteBatches() const noexcept { return _sprites; }
    [[nodiscard]] const Stats& LastStats() const noexcept { return _stats; }

    // The view of a camera placed by its transform, for a framebuffer size (also used by tests).
    [[nodiscard]] static View ViewOf(const class Camera& camera, int width, int height);

private:
    void AddMesh(class MeshRenderer& renderer);
    void AddSprite(class SpriteRenderer& renderer);
    void AddParticles(const class ParticleEffect& effect);
    MeshBatch& MeshBatchFor(MeshId mesh, SurfaceMode mode, const Texture* texture, int& cached);
    SpriteBatch& SpriteBatchFor(const Texture* texture, int& cached);

    View _view;
    std::vector<MeshBatch> _meshes;
    std::vector<MeshInstance> _shadows;
    std::vector<SeeThroughItem> _seeThrough;
    std::vector<SpriteBatch> _sprites;
    Stats _stats;
};

}  // namespace engine
