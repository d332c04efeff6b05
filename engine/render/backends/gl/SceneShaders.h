/*
 * Holds the shader text that turns instance data into shaded pixels. Each vertex source hands its
 * v_ values to the fragment source of its pair, so their names and types must agree. Attribute
 * locations and u_ names are matched by the renderer's vertex setup and uniform lookup, and the
 * MODE numbers by SurfaceMode, so a change on one side needs the other. Meshes and sprites fade
 * into the fog by the same distance formula, which lets them vanish together.
 */
#pragma once
// GLSL ES 3.00 sources of the scene renderer; the same text compiles for GLES 3.0 and WebGL2. Each
// starts at its first declaration: gl::LinkProgram puts the version line and precision before it.
//
//   kMeshVertex / kMeshFragment     instanced meshes, compiled once per variant with the defines
//                                   MODE (a SurfaceMode), POSED (characters: posed per body part from
//                                   their pose and phase), FACADE (window rows), TEXTURED; each
//                                   variant carries only its own work, which a software rasteriser
//                                   that runs every branch for every pixel is grateful for
//   kSpriteVertex / kSpriteFragment camera-facing quads: pictures, the recruiting ring, particles
//   kSkyVertex / kSkyFragment       the sky gradient behind everything

namespace engine::gl_shaders {

// For parts 1 to 6, i_params holds the new pose, the phase, the old pose and the blend: a blend of
// 0 shows the old pose, 1 the new. Legs (5 and 6) swing on their own; parts 1 to 4 then lean and
// twist over the hips too. The instance rows arrive as columns, hence the transpose. Part 21 gets
// one picture per 4 units, shifted by 64 because a negative x means no picture: 20 units left of
// centre gives -5 + 64 = 59. That holds up to 256 units from the centre.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in float a_part;
layout(location = 5) in vec4 i_row0;
layout(location = 6) in vec4 i_row1;
layout(location = 7) in vec4 i_row2;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_params;

uniform mat4 u_viewProjection;

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_local;
out vec3 v_localNormal;
out vec3 v_size;
flat out int v_part;

const float TAU = 6.2831853;

struct Angles { float legL; float legR; float armLx; float armRx; float armLz; float armRz; float bob; float lean; float twist; float head; };

Angles poseAngles(int pose, float phase) {
    float s = sin(TAU * phase);
    float c = cos(TAU * phase);
    Angles a = Angles(0.0, 0.0, 0.0, 0.0, -0.08, 0.08, 0.0, 0.0, 0.0, 0.0);
    if (pose == 0) {            // idle: breathing
        a.bob = 0.015 * s; a.armLx = 0.05 * s; a.armRx = -0.05 * s; a.head = 0.04 * c;
    } else if (pose == 1) {     // walk
        a.legL = 0.55 * s; a.legR = -0.55 * s; a.armLx = -0.5 * s; a.armRx = 0.5 * s;
        a.bob = 0.04 * abs(c); a.lean = 0.05;
    } else if (pose == 2) {     // run
        a.legL = 0.85 * s; a.legR = -0.85 * s; a.armLx = -0.75 * s - 0.1; a.armRx = 0.75 * s - 0.1;
        a.armLz = -0.15; a.armRz = 0.15; a.bob = 0.09 * abs(c); a.lean = 0.22; a.twist = 0.12 * s;
    } else if (pose == 3) {     // hold a sign over the head while going along
        a.legL = 0.7 * s; a.legR = -0.7 * s; a.armLx = -2.75 + 0.06 * s; a.armRx = -2.75 - 0.06 * s;
        a.armLz = 0.18; a.armRz = -0.18; a.bob = 0.06 * abs(c); a.lean = 0.08;
    } else if (pose == 4) {     // walk waving
        a.legL = 0.7 * s; a.legR = -0.7 * s; a.armLx = -0.6 * s;
        a.armRx = -0.35; a.armRz = 2.55 + 0.4 * sin(2.0 * TAU * phase);
        a.bob = 0.06 * abs(c); a.lean = 0.08; a.head = 0.08 * s;
    } else {                    // fight: wide stance, alternating punches
        a.legL = -0.35; a.legR = 0.35; a.armLx = -1.35 - 0.55 * s; a.armRx = -1.35 + 0.55 * s;
        a.armLz = 0.2; a.armRz = -0.2; a.bob = 0.04 * abs(s); a.lean = 0.15; a.twist = 0.3 * s;
    }
    return a;
}

Angles mixAngles(Angles a, Angles b, float t) {
    return Angles(mix(a.legL, b.legL, t), mix(a.legR, b.legR, t), mix(a.armLx, b.armLx, t), mix(a.armRx, b.armRx, t),
                  mix(a.armLz, b.armLz, t), mix(a.armRz, b.armRz, t), mix(a.bob, b.bob, t), mix(a.lean, b.lean, t),
                  mix(a.twist, b.twist, t), mix(a.head, b.head, t));
}

mat3 rotX(float a) { float c = cos(a), s = sin(a); return mat3(1.0, 0.0, 0.0, 0.0, c, s, 0.0, -s, c); }
mat3 rotY(float a) { float c = cos(a), s = sin(a); return mat3(c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c); }
mat3 rotZ(float a) { float c = cos(a), s = sin(a); return mat3(c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0); }

void posePart(int part, vec4 params, inout vec3 p, inout vec3 n) {
    if (part < 1 || part > 6) return;
    float blend = clamp(params.w, 0.0, 1.0);
    Angles a = mixAngles(poseAngles(int(params.z + 0.5), params.y), poseAngles(int(params.x + 0.5), params.y), blend);
    mat3 r = mat3(1.0);
    vec3 pivot = vec3(0.0);
    if (part == 5) { pivot = vec3(-0.13, 0.82, 0.0); r = rotX(a.legL); }
    else if (part == 6) { pivot = vec3(0.13, 0.82, 0.0); r = rotX(a.legR); }
    else if (part == 3) { pivot = vec3(-0.34, 1.28, 0.0); r = rotX(a.armLx) * rotZ(a.armLz); }
    else if (part == 4) { pivot = vec3(0.34, 1.28, 0.0); r = rotX(a.armRx) * rotZ(a.armRz); }
    else if (part == 2) { pivot = vec3(0.0, 1.38, 0.0); r = rotZ(a.head); }
    p = pivot + r * (p - pivot);
    n = r * n;
    if (part <= 4) {
        // The upper body leans and twists over the hips.
        vec3 hip = vec3(0.0, 0.8, 0.0);
        mat3 body = rotY(a.twist) * rotX(a.lean);
        p = hip + body * (p - hip);
        n = body * n;
    }
    p.y += a.bob;
}

void main() {
    vec3 p = a_position;
    vec3 n = a_normal;
    int part = int(a_part + 0.5);
#if POSED
    posePart(part, i_params, p, n);
#endif
    mat4 model = transpose(mat4(i_row0, i_row1, i_row2, vec4(0.0, 0.0, 0.0, 1.0)));
    vec4 world = model * vec4(p, 1.0);
    mat3 m3 = mat3(model);
    vec3 size = vec3(length(m3[0]), length(m3[1]), length(m3[2]));
    // The inverse transpose of rotation × scale: rotation × (normal / scale).
    v_normal = normalize(m3 * (n / max(size * size, vec3(1e-8))));
    v_world = world.xyz;
    v_uv = a_uv;
    if (MODE != 4 && part == 21 && a_uv.x >= 0.0) v_uv = vec2(a_position.x * size.x, a_position.z * size.z) * 0.25 + 64.0;  // kept above 0: below means no picture
    v_color = vec4(mix(a_color.rgb, a_color.rgb * i_color.rgb, a_color.a), i_color.a);
    v_local = a_position * size;
    v_localNormal = a_normal;
    v_size = size;
    v_part = part;
    gl_Position = u_viewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_local;
in vec3 v_localNormal;
in vec3 v_size;
flat in int v_part;

uniform sampler2D u_texture;
uniform vec3 u_eye;
uniform vec3 u_lightDirection; // toward the light
uniform vec3 u_lightColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_fogColor;
uniform vec2 u_fog;            // start, end distance
uniform float u_seeThroughFloor;

out vec4 fragColor;

// Window rows on a building's walls, spaced in world units whatever the building's size.
float windowMask(out float frame) {
    frame = 0.0;
    vec3 n = v_localNormal;
    if (abs(n.y) > 0.5) return 0.0;
    float h = abs(n.x) > abs(n.z) ? v_local.z : v_local.x;
    float width = abs(n.x) > abs(n.z) ? v_size.z : v_size.x;
    float spacing = 2.6;
    float cols = max(floor((width - 1.2) / spacing), 1.0);
    float u = (h + cols * spacing * 0.5) / spacing;
    float rows = floor((v_size.y - 2.0) / 3.0);
    float v = (v_local.y - 1.5) / 3.0;
    if (u < 0.0 || u >= cols || v < 0.0 || v >= rows) return 0.0;
    vec2 f = abs(vec2(fract(u), fract(v)) - 0.5);
    float inner = step(f.x, 0.24) * step(f.y, 0.26);
    frame = step(f.x, 0.3) * step(f.y, 0.32) * (1.0 - inner);
    return inner;
}

void main() {
    vec4 albedo = v_color;
#if MODE == 4
    float a = texture(u_texture, v_uv).a * 0.9;
    float fogK = smoothstep(u_fog.x, u_fog.y, distance(v_world, u_eye));
    fragColor = vec4(0.05, 0.04, 0.12, a * (1.0 - fogK));
#else
#if TEXTURED
    if (v_uv.x >= 0.0) albedo *= texture(u_texture, v_uv);
#endif
    vec3 n = normalize(v_normal);
#if FACADE
    if (v_part == 20) {
        float frame;
        float w = windowMask(frame);
        albedo.rgb = mix(albedo.rgb, vec3(0.62, 0.8, 0.95), w * 0.85);
        albedo.rgb = mix(albedo.rgb, albedo.rgb * 1.12 + 0.06, frame);
    }
#endif
#if MODE == 2
    vec2 cell = floor(v_world.xz / 4.0);
    float checker = mod(cell.x + cell.y, 2.0);
    albedo.rgb *= 1.0 - 0.035 * checker;
#endif
#if MODE == 1
    vec3 color = albedo.rgb;
#else
    float diffuse = max(dot(n, u_lightDirection), 0.0);
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    vec3 color = albedo.rgb * (ambient + u_lightColor * diffuse);
#endif
    float alpha = 1.0;
#if MODE == 3
    vec3 toEye = normalize(u_eye - v_world);
    float rim = 1.0 - abs(dot(n, toEye));
    alpha = clamp(max(albedo.a, u_seeThroughFloor) + rim * 0.25, 0.0, 1.0);
    color = mix(color, vec3(1.0), 0.25);
#endif
    float fogK = smoothstep(u_fog.x, u_fog.y, distance(v_world, u_eye));
    fragColor = vec4(mix(color, u_fogColor, fogK), alpha);
#endif
}
)";

// Vertices 0 to 3 become the corners (-0.5, -0.5), (0.5, -0.5), (-0.5, 0.5) and (0.5, 0.5), in
// strip order, so i_right and i_up span the quad's full width and height. The spare fourth
// components carry other values: i_center.w the turn in radians, i_right.w the mode, rounded
// because it travels as a float, and i_up.w the ring's progress. The picture's v runs downward, so
// the top corners get v = 0.
inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec4 i_center;
layout(location = 1) in vec4 i_right;
layout(location = 2) in vec4 i_up;
layout(location = 3) in vec4 i_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
flat out int v_mode;
flat out float v_param;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) - 0.5;
    float c = cos(i_center.w), s = sin(i_center.w);
    vec2 turned = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y);
    vec3 world = i_center.xyz + i_right.xyz * turned.x + i_up.xyz * turned.y;
    v_uv = vec2(corner.x + 0.5, 0.5 - corner.y);
    v_color = i_color;
    v_world = world;
    v_mode = int(i_right.w + 0.5);
    v_param = i_up.w;
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

// Mode 1 computes the ring from the distance to the quad's centre and needs no texture; other
// modes tint a picture. The angle is 0 at the bottom of the quad and grows by way of its right
// side, so a v_param of 1.375 fills half the ring, the right half. The unfilled part stays white
// at 0.55 alpha, over a darker outline. fwidth keeps the edges about a pixel soft at any size, and
// the 1e-3 prevents a division by zero outside the ring.
inline constexpr const char* kSpriteFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
flat in int v_mode;
flat in float v_param;
uniform sampler2D u_texture;
uniform vec3 u_eye;
uniform vec3 u_fogColor;
uniform vec2 u_fog;
out vec4 fragColor;
const float TAU = 6.2831853;
// "_Angle" runs from 0 to about 2.75 while a recruit joins: that is a full ring.
const float kFullRing = 2.75;
void main() {
    vec4 color;
    if (v_mode == 1) {
        vec2 d = v_uv * 2.0 - 1.0;
        float r = length(d);
        float aa = fwidth(r) * 1.2;
        float ring = smoothstep(0.52 - aa, 0.52 + aa, r) * (1.0 - smoothstep(0.95 - aa, 0.95 + aa, r));
        float outline = smoothstep(0.44 - aa, 0.44 + aa, r) * (1.0 - smoothstep(1.0 - aa, 1.0, r));
        float around = fract(atan(d.x, d.y) / TAU + 1.0);
        float filled = step(around, clamp(v_param / kFullRing, 0.0, 1.0));
        vec3 track = vec3(1.0);
        vec3 rgb = mix(track, v_color.rgb, filled);
        float alpha = max(ring * mix(0.55, 1.0, filled), outline * 0.35);
        rgb = mix(vec3(0.1, 0.12, 0.2), rgb, ring / max(alpha, 1e-3) * (ring > 0.0 ? 1.0 : 0.0));
        color = vec4(rgb, alpha * v_color.a);
    } else {
        color = texture(u_texture, v_uv) * v_color;
    }
    if (color.a < 0.01) discard;
    float fogK = smoothstep(u_fog.x, u_fog.y, distance(v_world, u_eye));
    fragColor = vec4(mix(color.rgb, u_fogColor, fogK), color.a);
}
)";

// Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), one triangle that covers the whole
// screen without a diagonal seam or a vertex buffer. With z equal to w the depth is 1, the far
// plane, which the renderer's depth test depends on. v_height is 0 at the bottom edge of the
// screen and 1 at the top, so the gradient follows the screen and not the camera's tilt.
inline constexpr const char* kSkyVertex = R"(
out float v_height;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1));
    v_height = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// smoothstep flattens the blend at both ends: a quarter of the way up, only about 16 percent of
// the zenith colour is mixed in. The bottom edge is the pure horizon colour, the same one the
// renderer passes as fog.
inline constexpr const char* kSkyFragment = R"(
in float v_height;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(u_horizon, u_zenith, smoothstep(0.0, 1.0, v_height)), 1.0);
}
)";

}  // namespace engine::gl_shaders
