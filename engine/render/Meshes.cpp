/*
 * Builds the triangles of the built-in meshes. BuildMesh hands the id to Make, which gives a
 * Builder the new mesh's vertex list and calls its shape methods; shapes break down into Triangle,
 * and Triangle into three calls of Push. Vertices are not shared or indexed, so the list is read
 * in threes. A Paint travels with each shape and gives its vertices their colour and part. Once
 * the shape is complete, Make measures the bounding sphere from the finished vertices. FindMesh
 * and MeshName translate between names and ids through one table kept in enum order.
 */
#include "engine/render/Meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Paint {
    Color color{1, 1, 1, 1};  // a: tint weight
    int part = kPartStatic;
    bool textured = false;
};

// Alpha 1 hands the colour over to the renderer's tint; shade only sets the grey it starts from.
// It is not clamped here: the tree's upper crown passes 1.1.
constexpr Paint Tinted(float shade = 1, int part = kPartStatic) { return {{shade, shade, shade, 1}, part, false}; }
// Splits the red, green and blue bytes into channels from 0 to 1 and sets alpha 0, which keeps the
// tint out: 0xff3030 becomes 1, 0.188, 0.188 (48 / 255).
constexpr Paint Fixed(int rgb, int part = kPartStatic) {
    return {{((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 0}, part, false};
}

class Builder {
public:
    // Keeps a reference, so the vector must outlive the Builder; shapes append to whatever it
    // already holds.
    explicit Builder(std::vector<MeshVertex>& out) : _out(out) {}

    // The normal comes from the cross product of two edges, so the corner order decides which way
    // the face looks: counter-clockwise from outside points it outward. The default coordinates of
    // -1 mark a face without a picture.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, const Paint& p, Vec2 ua = {-1, -1}, Vec2 ub = {-1, -1}, Vec2 uc = {-1, -1}) {
        Vec3 n = Cross(b - a, c - a).Normalized();
        Push(a, n, ua, p);
        Push(b, n, ub, p);
        Push(c, n, uc, p);
    }
    // a b c d counter-clockwise seen from the front.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Paint& p, bool textured = false) {
        // Both triangles share the a-c diagonal. The picture's v runs downward, so a takes (0, 1)
        // and c takes (1, 0); it stands upright only if a is the bottom left corner.
        if (textured) {
            Triangle(a, b, c, p, {0, 1}, {1, 1}, {1, 0});
            Triangle(a, c, d, p, {0, 1}, {1, 0}, {0, 0});
        } else {
            Triangle(a, b, c, p);
            Triangle(a, c, d, p);
        }
    }

    void Box(Vec3 center, Vec3 half, const Paint& p, bool texturedFront = false, bool texturedBack = false) {
        const Vec3 c = center, h = half;
        // Corners are named by their signs: v(1, -1, 1) lies half.x right of the center, half.y
        // below it and half.z in front.
        const auto v = [&](float x, float y, float z) { return Vec3{c.x + x * h.x, c.y + y * h.y, c.z + z * h.z}; };
        Quad(v(-1, -1, 1), v(1, -1, 1), v(1, 1, 1), v(-1, 1, 1), p, texturedFront);     // +z
        // Seen from behind, +x is on the left, so this face starts there; a picture on the back is
        // then not mirrored.
        Quad(v(1, -1, -1), v(-1, -1, -1), v(-1, 1, -1), v(1, 1, -1), p, texturedBack);  // -z
        Quad(v(1, -1, 1), v(1, -1, -1), v(1, 1, -1), v(1, 1, 1), p);                   // +x
        Quad(v(-1, -1, -1), v(-1, -1, 1), v(-1, 1, 1), v(-1, 1, -1), p);               // -x
        Quad(v(-1, 1, 1), v(1, 1, 1), v(1, 1, -1), v(-1, 1, -1), p);                   // +y
        Quad(v(-1, -1, -1), v(1, -1, -1), v(1, -1, 1), v(-1, -1, 1), p);               // -y
    }

    // A box whose edges and corners are rounded with `radius`, in `steps` flat bands per edge.
    void RoundedBox(Vec3 center, Vec3 half, float radius, int steps, const Paint& p) {
        // The surface is an inner box pushed out by radius: half 0.5 and radius 0.12 leave an
        // inner half of 0.38. When radius exceeds half, the inner size stops at 0 and the shape
        // reaches out to radius instead of half.
        const Vec3 inner{std::max(half.x - radius, 0.0f), std::max(half.y - radius, 0.0f), std::max(half.z - radius, 0.0f)};
        // Along each face axis: the side (-1 or 1 of the inner box) and the band's angle, from the
        // adjacent face's diagonal (45 degrees) through the flat part and out to the other side.
        struct Step {
            float side, angle;
        };
        // With steps = 1 this holds (-1, -45), (-1, 0), (1, 0), (1, 45) in degrees: two bent bands
        // and, where only the side changes, a flat one between them. A face thus has 2 * steps + 1
        // bands each way. steps is a divisor, so it must be at least 1.
        std::vector<Step> axis;
        for (int i = steps; i >= 0; --i) axis.push_back({-1, -kPi / 4 * static_cast<float>(i) / static_cast<float>(steps)});
        for (int i = 0; i <= steps; ++i) axis.push_back({1, kPi / 4 * static_cast<float>(i) / static_cast<float>(steps)});
        const auto place = [&](Vec3 dir, Vec3 u, Vec3 v, Step su, Step sv) {
            const Vec3 q = Scale(dir, inner) + Scale(u, inner) * su.side + Scale(v, inner) * sv.side;
            // The tangent turns an angle into an offset on a cube's face. At 45 degrees it is 1,
            // giving the direction dir + u, which the neighbouring face also reaches from its own
            // side; that is why the faces meet without a gap.
            const Vec3 n = (dir + u * std::tan(su.angle) + v * std::tan(sv.angle)).Normalized();
            return center + q + n * radius;
        };
        // Each row is dir, u, v with u x v = dir. This keeps a b c d counter-clockwise from
        // outside; swapping u and v would turn the face inward.
        const std::array<std::array<Vec3, 3>, 6> faces{{
            {Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
            {Vec3{0, 0, -1}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}},
            {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{0, 1, 0}},
            {Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0}},
            {Vec3{0, 1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, -1}},
            {Vec3{0, -1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, 1}},
        }};
        for (const auto& f : faces)
            for (std::size_t i = 0; i + 1 < axis.size(); ++i)
                for (std::size_t j = 0; j + 1 < axis.size(); ++j) {
                    const Vec3 a = place(f[0], f[1], f[2], axis[i], axis[j]);
                    const Vec3 b = place(f[0], f[1], f[2], axis[i + 1], axis[j]);
                    const Vec3 c = place(f[0], f[1], f[2], axis[i + 1], axis[j + 1]);
                    const Vec3 d = place(f[0], f[1], f[2], axis[i], axis[j + 1]);
                    // When radius uses up the half size, the flat band has no width and corners
                    // coincide. Such a cell has no area to take a normal from, so it is dropped,
                    // or drawn as b c d if that triangle still has its sides.
                    if (Distance(a, b) < 1e-6f || Distance(a, d) < 1e-6f) {
                        if (Distance(b, c) > 1e-6f && Distance(c, d) > 1e-6f) Triangle(b, c, d, p);
                        continue;
                    }
                    Quad(a, b, c, d, p);
                }
    }

    // Around the y axis, from y0 to y1, with caps.
    void Cylinder(Vec3 base, float radius, float height, int sides, const Paint& p, float topRadius = -1) {
        // A negative topRadius means a straight cylinder; other values taper it.
        if (topRadius < 0) topRadius = radius;
        for (int i = 0; i < sides; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
            // Angle 0 points to +z and grows toward +x. Sphere places its sectors the same way,
            // and Capsule relies on that.
            const Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
            const Vec3 b0 = base + d0 * radius, b1 = base + d1 * radius;
            const Vec3 t0 = base + d0 * topRadius + Vec3{0, height, 0}, t1 = base + d1 * topRadius + Vec3{0, height, 0};
            Quad(b0, b1, t1, t0, p);
            Triangle(base + Vec3{0, height, 0}, t0, t1, p);
            // Runs from b1 to b0, the reverse of the top cap, so that it faces down.
            Triangle(base, b1, b0, p);
        }
    }

    // A cylinder lying along x (wheels).
    void Wheel(Vec3 center, float radius, float width, int sides, const Paint& p) {
        for (int i = 0; i < sides; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
            const Vec3 d0{0, std::sin(a0), std::cos(a0)}, d1{0, std::sin(a1), std::cos(a1)};
            // The center is the middle of the width here, whereas Cylinder starts from its base.
            const Vec3 l{-width / 2, 0, 0}, r{width / 2, 0, 0};
            Quad(center + l + d0 * radius, center + r + d0 * radius, center + r + d1 * radius, center + l + d1 * radius, p);
            Triangle(center + r, center + r + d1 * radius, center + r + d0 * radius, p);
            Triangle(center + l, center + l + d0 * radius, center + l + d1 * radius, p);
        }
    }

    // A low-poly ellipsoid; with latEnd below pi, only the cap from the top down to that latitude.
    void Sphere(Vec3 center, Vec3 radii, int sectors, int rings, const Paint& p, float latEnd = kPi) {
        // An open cap does not end in a pole, so its last ring is still made of quads.
        const bool closed = latEnd >= kPi;
        const auto at = [&](int ring, int sector) {
            const float lat = latEnd * static_cast<float>(ring) / static_cast<float>(rings);
            const float lon = 2 * kPi * static_cast<float>(sector) / static_cast<float>(sectors);
            const Vec3 d{std::sin(lat) * std::sin(lon), std::cos(lat), std::sin(lat) * std::cos(lon)};
            return center + Scale(d, radii);
        };
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < sectors; ++s) {
                // a and b lie on one meridian, d and c on the next. In the top ring a and d are
                // both the pole, and in a closed bottom ring b and c are, so one triangle fills
                // the cell there.
                const Vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
                if (r == 0) Triangle(a, b, c, p);
                else if (r == rings - 1 && closed) Triangle(a, b, d, p);
                else Quad(a, b, c, d, p);
            }
    }

    void Capsule(Vec3 bottom, float radius, float length, int sides, const Paint& p) {
        // Four rings put one on the equator, and the equal side count lines its points up with the
        // cylinder's rims. With bottom at -1, radius 0.5 and length 2, the spheres sit at y -0.5
        // and 0.5 and the cylinder between them is 1 high.
        Sphere(bottom + Vec3{0, radius, 0}, {radius, radius, radius}, sides, 4, p);
        Cylinder(bottom + Vec3{0, radius, 0}, radius, std::max(length - 2 * radius, 0.0f), sides, p);
        Sphere(bottom + Vec3{0, length - radius, 0}, {radius, radius, radius}, sides, 4, p);
    }

private:
    void Push(Vec3 pos, Vec3 n, Vec2 uv, const Paint& p) {
        MeshVertex v{};
        v.position[0] = pos.x, v.position[1] = pos.y, v.position[2] = pos.z;
        v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
        v.uv[0] = uv.x, v.uv[1] = uv.y;
        v.color[0] = p.color.r, v.color[1] = p.color.g, v.color[2] = p.color.b, v.color[3] = p.color.a;
        v.part = static_cast<float>(p.part);
        _out.push_back(v);
    }

    std::vector<MeshVertex>& _out;
};

// Entry i must name MeshId i, since FindMesh casts the index to the enum and MeshName does the
// reverse. Only the size follows Count; a wrong order still compiles, and a forgotten name leaves
// an empty entry at the end.
constexpr std::array<std::string_view, kMeshCount> kNames{"box",  "rounded_box", "cylinder",   "capsule",   "sphere",
                                                           "quad", "plane",       "building",   "car",       "car_police",
                                                           "tree", "character",   "character_officer", "sign", "billboard",
                                                           "finish_line"};

// About 200 triangles: a crowd of thousands stays cheap to pose, even for a software rasteriser.
void Character(Builder& b, bool officer) {
    // The part is fixed within the paint, so the hands below need their own paint in this same
    // skin colour.
    const Paint skin = Fixed(0xffd6b0, kPartHead);
    const Paint ink = Fixed(0x2a2230, kPartHead);
    const Paint hair = Fixed(0x6b4a32, kPartHead);
    // Legs in a darker shade of the body's colour, shoes dark.
    for (int side = 0; side < 2; ++side) {
        // Negative x takes the left part numbers, for the arms as well. The leg's top at 0.81
        // reaches into the torso, which starts at 0.75, so the unposed hip has no gap.
        const float x = side == 0 ? -0.13f : 0.13f;
        const int part = side == 0 ? kPartLeftLeg : kPartRightLeg;
        b.Box({x, 0.45f, 0}, {0.095f, 0.36f, 0.1f}, Tinted(0.55f, part));
        b.Box({x, 0.06f, 0.03f}, {0.1f, 0.06f, 0.14f}, Fixed(0x3a3340, part));
    }
    b.Box({0, 1.05f, 0}, {0.27f, 0.3f, 0.17f}, Tinted(1, kPartTorso));
    b.Box({0, 1.36f, 0}, {0.2f, 0.03f, 0.13f}, Tinted(1, kPartTorso));
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.34f : 0.34f;
        const int part = side == 0 ? kPartLeftArm : kPartRightArm;
        b.Box({x, 1.06f, 0}, {0.07f, 0.24f, 0.075f}, Tinted(0.9f, part));
        b.Box({x, 0.78f, 0}, {0.065f, 0.06f, 0.065f}, Fixed(0xffd6b0, part));
    }
    b.Sphere({0, 1.74f, 0}, {0.4f, 0.38f, 0.37f}, 9, 5, skin);
    // The face: flat marks just in front of the head, facing +z.
    const auto mark = [&b](float x, float y, float hw, float hh, const Paint& p) {
        // The head's rings at 72 and 108 degrees have equal width, so the face between them is
        // upright, with its front edge at 0.37 * sin(72) = 0.3519. The marks clear it by a hair; a
        // wider or deeper head needs a new value here.
        const float z = 0.352f;
        b.Quad({x - hw, y - hh, z}, {x + hw, y - hh, z}, {x + hw, y + hh, z}, {x - hw, y + hh, z}, p);
    };
    mark(-0.13f, 1.76f, 0.045f, 0.07f, ink);
    mark(0.13f, 1.76f, 0.045f, 0.07f, ink);
    mark(0, 1.6f, 0.07f, 0.018f, Fixed(0xd9776a, kPartHead));
    if (officer) {
        b.Cylinder({0, 1.92f, -0.02f}, 0.39f, 0.2f, 9, Fixed(0x22306e, kPartHead), 0.35f);
        b.Box({0, 1.95f, 0.34f}, {0.26f, 0.025f, 0.12f}, Fixed(0x141c44, kPartHead));
        b.Box({0, 2.04f, 0.34f}, {0.06f, 0.05f, 0.02f}, Fixed(0xffd23f, kPartHead));
    } else {
        // The cap stops at 1.25 radians, where its rim is at y = 1.8 + 0.36 * cos(1.25) = 1.91,
        // above the eyes, which end at 1.83.
        b.Sphere({0, 1.8f, -0.07f}, {0.415f, 0.36f, 0.38f}, 9, 2, hair, 1.25f);
    }
}

void Car(Builder& b, bool police) {
    // The body's top at 1.06 overlaps the cabin's bottom at 1.0. Only the body and the roof plate
    // take the renderer's tint.
    b.RoundedBox({0, 0.68f, 0}, {1.0f, 0.38f, 2.0f}, 0.18f, 1, Tinted());
    b.RoundedBox({0, 1.3f, -0.25f}, {0.86f, 0.3f, 1.15f}, 0.16f, 1, Fixed(0x3c4a66));
    b.Box({0, 1.62f, -0.25f}, {0.78f, 0.03f, 1.0f}, Tinted());
    for (int i = 0; i < 4; ++i) {
        // i = 0 and 1 are the front pair, 2 and 3 the rear pair. The centre height equals the
        // radius, so the tyres touch y = 0.
        const float x = (i % 2 == 0) ? -0.92f : 0.92f;
        const float z = (i < 2) ? 1.25f : -1.25f;
        b.Wheel({x, 0.36f, z}, 0.36f, 0.26f, 10, Fixed(0x2c2c34));
        // The hub is narrower than the tyre but sits further out: 0.92 * 1.04 + 0.12 = 1.077
        // against 0.92 + 0.13 = 1.05, so its outer face is not buried.
        b.Wheel({x * 1.04f, 0.36f, z}, 0.18f, 0.24f, 8, Fixed(0xd8dbe2));
    }
    b.Box({-0.65f, 0.78f, 2.0f}, {0.18f, 0.08f, 0.02f}, Fixed(0xfff6c8));
    b.Box({0.65f, 0.78f, 2.0f}, {0.18f, 0.08f, 0.02f}, Fixed(0xfff6c8));
    b.Box({0, 0.5f, 2.02f}, {0.9f, 0.08f, 0.03f}, Fixed(0x50586a));
    if (police) {
        b.Box({-0.3f, 1.74f, -0.25f}, {0.28f, 0.09f, 0.14f}, Fixed(0xff3030));
        b.Box({0.3f, 1.74f, -0.25f}, {0.28f, 0.09f, 0.14f}, Fixed(0x3070ff));
        // The stripes reach x = 1.015, just outside the body's side at 1.0, so the two surfaces do
        // not compete for the same depth.
        b.Box({1.005f, 0.72f, 0}, {0.01f, 0.09f, 1.3f}, Fixed(0xffffff));
        b.Box({-1.005f, 0.72f, 0}, {0.01f, 0.09f, 1.3f}, Fixed(0xffffff));
    }
}

MeshData Make(MeshId id) {
    MeshData mesh;
    Builder b(mesh.vertices);
    switch (id) {
        case MeshId::Box: b.Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Tinted()); break;
        case MeshId::RoundedBox: b.RoundedBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.12f, 2, Tinted()); break;
        case MeshId::Cylinder: b.Cylinder({0, -0.5f, 0}, 0.5f, 1, 16, Tinted()); break;
        case MeshId::Capsule: b.Capsule({0, -1, 0}, 0.5f, 2, 12, Tinted()); break;
        case MeshId::Sphere: b.Sphere({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 14, 8, Tinted()); break;
        case MeshId::Quad: b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Tinted(), true); break;
        case MeshId::Plane: {
            Paint p = Tinted(1, kPartTiled);
            // Going from +z to -z makes the face look up. The last argument matters even for a
            // tiled part: it supplies the u of 0 or more that marks a face as carrying a picture.
            b.Quad({-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, p, true);
            break;
        }
        case MeshId::Building:
            b.RoundedBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0.05f, 2, Tinted(1, kPartFacade));
            // A roof plate standing 0.012 above the walls' top. It has the static part, so the
            // window pattern stays off it, and 0.44 keeps it within the flat area, which ends at
            // 0.45.
            b.Box({0, 1.0f, 0}, {0.44f, 0.012f, 0.44f}, Tinted(0.86f));
            break;
        case MeshId::Car: Car(b, false); break;
        case MeshId::CarPolice: Car(b, true); break;
        case MeshId::Tree:
            b.Cylinder({0, 0, 0}, 0.14f, 1.3f, 7, Fixed(0x9a6b48), 0.1f);
            // The crown starts at y = 0.98 and so swallows the trunk's top at 1.3.
            b.Sphere({0, 1.7f, 0}, {0.8f, 0.72f, 0.8f}, 8, 5, Tinted());
            b.Sphere({0.15f, 2.45f, 0.05f}, {0.5f, 0.48f, 0.5f}, 7, 4, Tinted(1.1f));
            break;
        case MeshId::Character: Character(b, false); break;
        case MeshId::CharacterOfficer: Character(b, true); break;
        case MeshId::Sign: {
            b.Cylinder({0, 0, 0}, 0.035f, 1.2f, 6, Fixed(0xb08058));
            Paint board = Tinted();
            b.Box({0, 1.45f, 0}, {0.45f, 0.3f, 0.03f}, board, true, true);
            break;
        }
        case MeshId::Billboard: {
            b.Box({-1.1f, 1.2f, 0}, {0.08f, 1.2f, 0.08f}, Fixed(0x707888));
            b.Box({1.1f, 1.2f, 0}, {0.08f, 1.2f, 0.08f}, Fixed(0x707888));
            b.Box({0, 3.3f, -0.02f}, {1.6f, 1.1f, 0.08f}, Fixed(0xf4f4f8));
            // The picture's front at z = 0.09 stands clear of the panel's at 0.06; only that side
            // carries it.
            b.Box({0, 3.3f, 0.07f}, {1.45f, 0.95f, 0.02f}, Tinted(), true, false);
            break;
        }
        case MeshId::FinishLine: {
            Paint strip = Tinted(1, kPartTiled);
            // The same square as Plane, raised by 0.01 so that it does not coincide with ground at
            // its own height.
            b.Quad({-0.5f, 0.01f, 0.5f}, {0.5f, 0.01f, 0.5f}, {0.5f, 0.01f, -0.5f}, {-0.5f, 0.01f, -0.5f}, strip, true);
            break;
        }
        case MeshId::Count: break;
    }
    // Bounding sphere around the box of the vertices.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : mesh.vertices) {
        lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]), std::min(lo.z, v.position[2])};
        hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]), std::max(hi.z, v.position[2])};
    }
    mesh.center = (lo + hi) * 0.5f;
    // Half the box's diagonal reaches every corner, so the sphere holds all vertices, with slack
    // for round shapes. The unit box gives sqrt(3) / 2 = 0.866. A character is measured unposed.
    mesh.radius = (hi - lo).Length() * 0.5f;
    return mesh;
}

}  // namespace

std::optional<MeshId> FindMesh(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<MeshId>(i);
    return std::nullopt;
}

// id must be below Count, which has no entry; the index is not checked.
std::string_view MeshName(MeshId id) noexcept { return kNames[static_cast<std::size_t>(id)]; }

// These are the ids Make builds through Character, whose vertices carry body parts. Another mesh
// of that kind must be added here too.
bool IsCharacterMesh(MeshId id) noexcept { return id == MeshId::Character || id == MeshId::CharacterOfficer; }

MeshData BuildMesh(MeshId id) { return Make(id); }

}  // namespace engine
