#!/usr/bin/env python3
"""Writes content/level1.json: level 1, a straight avenue running north (+z) to the finish line.

The level is a list of placements of the prefabs under content/prefabs/ plus the few objects that
exist once (the systems, the leader, the camera rig, the formation, the finish). Every tuning number
of the game lives in content/configs/; this script only lays the street out. Run it again after
changing the layout and commit the JSON it writes (the game reads the JSON, not this script).
Objects with ids from 1000 up (the level's screens) are kept from the file as it was.
"""
import json
import os
import random

rng = random.Random(20261223)  # a fixed layout: the same file on every run

objects = []
next_id = [1]


def new_id():
    i = next_id[0]
    next_id[0] += 1
    return i


def obj(name, position=(0, 0, 0), euler=None, scale=None, components=(), tag=None, parent=None, layer=None,
        active=None):
    oid = new_id()
    o = {"id": oid, "name": name, "position": [round(v, 3) for v in position]}
    if euler: o["euler"] = list(euler)
    if scale: o["scale"] = list(scale)
    if tag: o["tag"] = tag
    if layer is not None: o["layer"] = layer
    if active is not None: o["active"] = active
    if parent: o["parent"] = parent
    comps = []
    for c in components:
        c = dict(c)
        c.setdefault("id", new_id())
        comps.append(c)
    o["components"] = comps
    objects.append(o)
    return oid


def place(prefab, name, position, euler=None, overrides=None, parent=None, layer=None, tag=None):
    oid = new_id()
    o = {"id": oid, "prefab": "prefabs/%s.json" % prefab, "name": name, "position": [round(v, 3) for v in position]}
    if euler: o["euler"] = list(euler)
    if parent: o["parent"] = parent
    if layer is not None: o["layer"] = layer
    if tag: o["tag"] = tag
    if overrides: o["overrides"] = overrides
    objects.append(o)
    return oid


def mesh(mesh, material, **fields):
    return {"type": "MeshRenderer", "fields": {"Mesh": mesh, "Material": material, **fields}}


# ---- the street's measures ------------------------------------------------------------------------
HALF_WIDTH = 12.0          # walkable from x = -12 to 12, between the boundary walls
SOUTH, NORTH = -12.0, 186.0
FINISH_Z = 165.0
FINISH_POINT_Z = 176.0
ISLANDS = [(0.0, 55.0, 6.0, 8.0, 10.0), (0.0, 105.0, 6.0, 8.0, 14.0)]  # x, z, width, depth, height
PASTELS = [[1, 0.72, 0.76, 1], [0.67, 0.9, 0.8, 1], [0.65, 0.8, 0.96, 1], [1, 0.9, 0.59, 1],
           [0.8, 0.73, 0.94, 1], [1, 0.78, 0.63, 1]]
SHIRTS = [[1, 1, 1, 1], [0.85, 1, 0.9, 1], [1, 0.88, 0.8, 1], [0.85, 0.9, 1, 1], [1, 0.95, 0.75, 1], [0.95, 0.85, 1, 1]]


def walkable(x, z, margin=1.0):
    if abs(x) > HALF_WIDTH - margin or z < SOUTH + margin or z > NORTH - margin:
        return False
    for ix, iz, w, d, _ in ISLANDS:
        if abs(x - ix) < w / 2 + margin and abs(z - iz) < d / 2 + margin:
            return False
    return True


# ---- systems: the composition root and the services it offers ----------------------------------
systems = new_id()
effects = []
crowd_controller = {"type": "CrowdTargetController", "fields": {"_targetTransforms": []}}
particle_controller = {"type": "ParticleSystemController", "fields": {}}
objects.append({"id": systems, "name": "Systems", "components": []})
systems_obj = objects[-1]


def effect(name, picture, burst, speed, lifetime, size, end_size, gravity=0.0, spread=0.4, color=(1, 1, 1, 1),
           end_color=(1, 1, 1, 0)):
    return obj(name, (0, -50, 0), parent=systems, components=[{"type": "ParticleEffect", "fields": {
        "Burst": burst, "Rate": 0, "Loop": False, "Duration": 0.2, "PlayOnAwake": False, "Lifetime": lifetime,
        "Speed": speed, "Direction": [0, 1, 0], "Spread": spread, "Gravity": gravity, "StartSize": size,
        "EndSize": end_size, "StartColor": list(color), "EndColor": list(end_color), "Picture": picture}}])


emoji = [effect("Emoji alarm", "emoji_alarm", 1, 0.9, 1.2, 1.1, 0.9, spread=0.1),
         effect("Emoji star", "emoji_star", 3, 1.5, 1.0, 0.7, 0.4),
         effect("Emoji cuff", "emoji_cuff", 1, 0.9, 1.2, 1.0, 0.8, spread=0.1),
         effect("Emoji smile", "emoji_smile", 3, 1.5, 1.0, 0.7, 0.4),
         effect("Emoji angry", "emoji_angry", 1, 1.0, 1.2, 1.1, 0.8, spread=0.1)]
catched = effect("Catched puff", "dot", 14, 3.0, 0.7, 0.8, 0.2, gravity=-2, spread=1.0, color=(0.8, 0.8, 0.85, 1),
                 end_color=(0.8, 0.8, 0.85, 0))
recruited = effect("Recruited hearts", "emoji_heart", 8, 2.6, 0.9, 0.5, 0.25, gravity=-2, spread=0.6)
particle_controller["fields"] = {"_emoji": emoji, "_catched": catched, "_recruited": recruited}

systems_obj["components"] = [
    {"id": new_id(), "type": "MonoDI"},
    {"id": new_id(), "type": "SceneProgression"},
    {"id": new_id(), "type": "AnalyticsHandler"},
    {"id": new_id(), "type": "AdsSystem"},
    {"id": new_id(), "type": "TimeServiceMono"},
    {"id": new_id(), "type": "ConfigsHandler", "fields": {
        "_cameraConfig": "configs/level1_camera.json", "_levelConfig": "configs/level1_level.json",
        "_characterConfig": "configs/leader.json", "_policeManConfig": "configs/police.json",
        "_neutralsConfig": "configs/bystanders.json"}},
    {"id": new_id(), "type": "InputSystem"},
    dict(crowd_controller, id=new_id()),
    dict(particle_controller, id=new_id()),
    {"id": new_id(), "type": "MaterialsSetter", "fields": {
        "_materials": ["building", "building_see_through"], "_simpleShader": "building",
        "_transparentShader": "building_see_through"}},
]
crowd_controller = systems_obj["components"][7]

# ---- ground, street, walkable surface ------------------------------------------------------------
length = NORTH - SOUTH
mid_z = (NORTH + SOUTH) / 2
obj("Ground", (0, 0, mid_z), components=[mesh("plane", "ground", Size=[420, 1, 420]),
                                         {"type": "NavigationSurface", "fields": {"Size": [2 * HALF_WIDTH, 0, length]}}])
obj("Street", (0, 0.02, mid_z), components=[mesh("plane", "street", Size=[16, 1, length])])
for x in (-10, 10):
    obj("Sidewalk", (x, 0.04, mid_z), components=[mesh("box", "sidewalk", Size=[4, 0.08, length])])
z = SOUTH + 4
while z < NORTH - 2:
    if not any(abs(z - iz) < d / 2 + 2 for _, iz, _, d, _ in ISLANDS) and abs(z - FINISH_Z) > 3:
        obj("Lane mark", (0, 0.045, z), components=[mesh("plane", "default", Size=[0.35, 1, 3])])
    z += 7

# ---- boundary walls (layer 9: the leader's rays stop at them) -----------------------------------
def wall(name, x, z, sx, sz):
    place("wall", name, (x, 0, z), overrides={
        "MeshRenderer": {"fields": {"Size": [sx, 1.2, sz]}}, "BoxCollider": {"fields": {"Size": [sx, 1.2, sz]}}})


wall("West wall", -HALF_WIDTH - 0.5, mid_z, 1, length + 2)
wall("East wall", HALF_WIDTH + 0.5, mid_z, 1, length + 2)
wall("South wall", 0, SOUTH - 0.5, 2 * HALF_WIDTH + 2, 1)
wall("North wall", 0, NORTH + 0.5, 2 * HALF_WIDTH + 2, 1)

# ---- buildings: rows outside the walls, and two islands in the avenue ----------------------------
heights = [14, 20, 11, 17, 24, 13, 18, 12, 22, 15]
k = 0
for side, x in enumerate((-20.5, 20.5)):
    z = SOUTH + 4
    i = 0
    while z < NORTH + 10:
        depth = 11 + (i % 3)
        h = heights[(i + side * 3) % len(heights)]
        place("building_block", "Building %s%d" % ("WE"[side], i), (x, 0, z + depth / 2), overrides={
            "MeshRenderer": {"fields": {"Size": [12, h, depth], "Tint": PASTELS[k % len(PASTELS)]}},
            "BoxCollider": {"fields": {"Size": [12, h, depth], "Center": [0, h / 2, 0]}}})
        k += 1
        z += depth + 3
        i += 1
# The avenue ends in a row of buildings across it, so the closing sweep looks at a street, not a plain.
for i, x in enumerate(range(-36, 37, 12)):
    h = heights[(i * 3 + 1) % len(heights)] + 4
    place("building_block", "Building N%d" % i, (x, 0, NORTH + 8), overrides={
        "MeshRenderer": {"fields": {"Size": [11.5, h, 12], "Tint": PASTELS[(i + 2) % len(PASTELS)]}},
        "BoxCollider": {"fields": {"Size": [11.5, h, 12], "Center": [0, h / 2, 0]}}})
for n, (ix, iz, w, d, h) in enumerate(ISLANDS):
    # On the boundary layer as well: the leader walks round them as it does along the walls.
    place("building_block", "Island %d" % n, (ix, 0, iz), layer=9, overrides={
        "MeshRenderer": {"fields": {"Size": [w, h, d], "Tint": PASTELS[(n * 2 + 1) % len(PASTELS)]}},
        "BoxCollider": {"fields": {"Size": [w, h, d], "Center": [0, h / 2, 0]}}})

# Trees in the gaps between the walls and the buildings, billboards facing the oncoming crowd.
for i in range(14):
    for x in (-13.6, 13.6):
        obj("Tree", (x, 0, SOUTH + 8 + i * 14 + (5 if x > 0 else 0)), components=[mesh("tree", "tree", CastShadow=True)])
for i, z in enumerate([22, 48, 78, 100, 130, 152]):
    x = -13.8 if i % 2 == 0 else 13.8
    place("billboard", "Billboard %d" % i, (x, 0, z), euler=[0, 200 if x < 0 else 160, 0])

# ---- the leader, its formation -------------------------------------------------------------------
leader = new_id()
leader_sign = new_id()
objects.append({"id": leader, "name": "Leader", "tag": "MainCharacter", "position": [0, 0, 0], "scale": [1.3, 1.3, 1.3],
                "components": [
                    {"id": new_id(), "type": "MeshRenderer", "fields": {"Mesh": "character", "Material": "character_leader",
                                                                        "CastShadow": True}},
                    {"id": new_id(), "type": "AnimationController", "fields": {
                        "Rules": ["Run=Run", "Walk=Walk", "Hold=HoldSign"], "DefaultPose": "Idle"}},
                    {"id": new_id(), "type": "CapsuleCollider", "fields": {"Radius": 0.4, "Height": 1.8, "Center": [0, 0.9, 0]}},
                    {"id": new_id(), "type": "MovementController", "fields": {"_billBoard": leader_sign,
                                                                              "_multiplicationFactor": 1}},
                    {"id": new_id(), "type": "CharacterMovement"}]})
objects.append({"id": leader_sign, "name": "Leader sign", "parent": leader, "active": False,
                "position": [0.45, 1.1, 0.1],
                "components": [{"id": new_id(), "type": "MeshRenderer", "fields": {"Mesh": "sign", "Material": "billboard"}}]})

formation = obj("Formation", (0, 0, 0), components=[{"type": "TargetTransformsController", "fields": {"_transform": leader}}])
slots = []
ROWS, COLUMNS, SPACING = 8, 6, 1.3
for r in range(ROWS):
    # Centre out, so the first followers walk right behind the leader.
    order = sorted(range(COLUMNS), key=lambda c: (abs(c - (COLUMNS - 1) / 2), c))
    for c in order:
        x = (c - (COLUMNS - 1) / 2) * SPACING + (0.3 if r % 2 else -0.3)
        slots.append(obj("Slot %d" % len(slots), (x, 0, -(1.8 + r * SPACING * 0.95)), parent=formation))
crowd_controller["fields"]["_targetTransforms"] = slots

# ---- bystanders on their patrol routes -----------------------------------------------------------
waypoints_root = obj("Waypoints")


def waypoint(name, x, z):
    return obj(name, (x, 0, z), parent=waypoints_root)


def free_point(cx, cz, spread):
    for _ in range(200):
        x = cx + rng.uniform(-spread, spread)
        z = cz + rng.uniform(-spread, spread)
        if walkable(x, z, 1.5):
            return x, z
    raise SystemExit("no free ground near %s, %s" % (cx, cz))


bystanders = 0
group_z = [10, 18, 26, 33, 41, 48, 60, 67, 75, 82, 90, 97, 112, 120, 128, 136, 144, 152]
for g, gz in enumerate(group_z):
    gx = rng.choice([-7, -3.5, 0, 3.5, 7])
    count = 2 if g % 3 else 3
    for m in range(count):
        x, z = free_point(gx, gz, 3.0)
        route = []
        for w in range(rng.choice([1, 2, 2, 3])):
            wx, wz = free_point(x, z, 6.0)
            route.append(waypoint("Bystander %d waypoint %d" % (bystanders, w), wx, wz))
        place("bystander", "Bystander %d" % bystanders, (x, 0, z), euler=[0, rng.choice([0, 90, 180, 270]), 0],
              overrides={"NeutralAIController": {"fields": {"_waypointToMove": route}},
                         "MeshRenderer": {"fields": {"Tint": SHIRTS[bystanders % len(SHIRTS)]}}})
        bystanders += 1

# ---- officers with their cars ---------------------------------------------------------------------
# A unit stands at its car; the officer starts beside it, toward the middle of the avenue, and
# patrols a loop across the avenue ahead of it.
units = [(-10.4, 40, [(6, 43), (6, 50), (-4, 50)]),
         (10.4, 78, [(-6, 80), (-6, 88), (4, 88)]),
         (-10.4, 118, [(5, 121), (5, 128), (-5, 128)]),
         (10.4, 146, [(-6, 148), (-6, 155), (3, 155)])]
for n, (x, z, route) in enumerate(units):
    points = [waypoint("Officer %d waypoint %d" % (n, i), wx, wz) for i, (wx, wz) in enumerate(route)]
    place("officer_with_car", "Police unit %d" % n, (x, 0, z), euler=[0, 0 if x < 0 else 180, 0],
          overrides={"Officer/PoliceManController": {"fields": {"_waypointToMove": points}}})

# ---- the finish ----------------------------------------------------------------------------------
finish = obj("Finish line", (0, 0, FINISH_Z), components=[
    {"type": "BoxCollider", "fields": {"IsTrigger": True, "Size": [2 * HALF_WIDTH, 4, 1.5], "Center": [0, 2, 0]}},
    {"type": "FinishTriggerController"}])
obj("Finish strip", (0, 0.05, 0), parent=finish,
    components=[mesh("finish_line", "finish_line", Size=[2 * HALF_WIDTH, 1, 2.5])])
for x in (-HALF_WIDTH + 0.4, HALF_WIDTH - 0.4):
    obj("Finish post", (x, 0, 0), parent=finish,
        components=[mesh("cylinder", "default", Size=[0.4, 5, 0.4], Offset=[0, 2.5, 0])])
obj("Finish banner", (0, 5, 0), parent=finish, components=[mesh("box", "finish_line", Size=[2 * HALF_WIDTH, 1.1, 0.2])])
obj("Finish point", (0, 0, FINISH_POINT_Z), components=[{"type": "TargetPosTag"}])

# ---- the fill-ring template (active: bystanders find it by a scene-wide search; it waits under the ground) ----
obj("Fill ring", (0, -30, 0), components=[
    {"type": "FillSpriteTag"},
    {"type": "SpriteRenderer", "fields": {"Material": "fill_ring", "Size": [1.4, 1.4]}}])

# ---- the camera rig ------------------------------------------------------------------------------
flight_start = obj("Camera flight start", (0, 46, 60))
sweep_from = obj("Camera sweep start", (0, 26, FINISH_Z - 25))
sweep_to = obj("Camera sweep end", (14, 24, FINISH_Z + 27))
offset = [0, 26, -20]
obj("Main Camera", tuple(offset), euler=(46, 0, 0), tag="MainCamera", components=[
    {"type": "Camera", "fields": {"FieldOfView": 70, "FarClip": 360}},
    {"type": "CameraController", "fields": {"_difference": offset, "_mainCharacter": leader, "_finalPos": flight_start,
                                            "_animFinalPos": [sweep_from, sweep_to]}},
    # Between the camera and the leader: buildings inside it turn see-through.
    {"type": "BoxCollider", "fields": {"IsTrigger": True, "Size": [6, 6, 26], "Center": [0, 0, 17]}}])

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "level1.json")
# Ids from 1000 up belong to the level's screens (written into the file by the screens' own script):
# they are kept as they stand, and the street stays below them.
if next_id[0] > 1000:
    raise SystemExit("the street needs ids up to %d; the screens start at 1000" % next_id[0])
if os.path.exists(path):
    with open(path) as f:
        objects += [o for o in json.load(f)["objects"] if o["id"] >= 1000]
with open(path, "w") as f:
    f.write('{"objects": [\n')
    f.write(",\n".join("  " + json.dumps(o) for o in objects))
    f.write("\n]}\n")
print(os.path.normpath(path), len(objects), "entries,", bystanders, "bystanders,", len(units), "officers,",
      len(slots), "slots")
