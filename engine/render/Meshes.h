#pragma once
// The built-in meshes, made by code: flat-shaded triangles (each with its own three vertices, so
// every face keeps one normal), coloured per vertex.
//
//   MeshVertex        position, normal, picture coordinates (u < 0: the face takes no picture),
//                     colour (a = how much the renderer's colour tints it: 1 fully, 0 not at all),
//                     part (what moves it: see MeshPart)
//   MeshPart          the body part a character's vertex belongs to, posed by the shader; and
//                     the surfaces the shader patterns (a facade's windows, a picture tiled by size)
//   MeshId            one per built-in mesh; FindMesh(name) reads the names listed in Renderer.h
//   MeshData          the triangles, and a bounding sphere in the mesh's own units
//   BuildMesh(id)     makes a mesh (call once per mesh and keep it)

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
    float part;
};

enum MeshPart : int {
    kPartStatic = 0,
    kPartTorso = 1,
    kPartHead = 2,
    kPartLeftArm = 3,
    kPartRightArm = 4,
    kPartLeftLeg = 5,
    kPartRightLeg = 6,
    kPartFacade = 20,     // window rows drawn on its walls, spaced in world units
    kPartTiled = 21,      // picture repeated once per world unit along x and z
};

enum class MeshId : std::uint8_t {
    Box, RoundedBox, Cylinder, Capsule, Sphere, Quad, Plane, Building, Car, CarPolice, Tree,
    Character, CharacterOfficer, Sign, Billboard, FinishLine, Count
};
inline constexpr int kMeshCount = static_cast<int>(MeshId::Count);

[[nodiscard]] std::optional<MeshId> FindMesh(std::string_view name) noexcept;
[[nodiscard]] std::string_view MeshName(MeshId id) noexcept;
[[nodiscard]] bool IsCharacterMesh(MeshId id) noexcept;

struct MeshData {
    std::vector<MeshVertex> vertices;
    Vec3 center;       // of the bounding sphere
    float radius = 0;  // of the bounding sphere
};

[[nodiscard]] MeshData BuildMesh(MeshId id);

}  // namespace engine
