#!/usr/bin/env python3
"""Writes the six levels: content/level1.json .. content/level6.json and their tuning records
content/configs/levelN_level.json and levelN_camera.json.

Every level runs north (+z) from the leader's start at the origin to its finish line, so the camera
that trails the leader looks down the way ahead. A level is a list of placements of the prefabs
under content/prefabs/ plus the few objects that exist once (the systems, the leader, the camera
rig, the formation, the finish). Level 1 is an avenue laid out by hand; the others are sets of
streets (axis-aligned rectangles of walkable ground) with the city filled in around them by blocks
of buildings flush with the street, so that no gap lets the leader or an agent through.

Usage: scripts/make_levels.py [N ...]   (default: every level). Run it again after changing a
layout and commit the JSON it writes (the game reads the JSON, not this script); then run
tests/screens/make_screens.py over the levels it wrote. Objects with ids from 1000 up (the level's
screens) are kept from the file as it was.
"""
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "content"))

PASTELS = [[1, 0.72, 0.76, 1], [0.67, 0.9, 0.8, 1], [0.65, 0.8, 0.96, 1], [1, 0.9, 0.59, 1],
           [0.8, 0.73, 0.94, 1], [1, 0.78, 0.63, 1]]
SHIRTS = [[1, 1, 1, 1], [0.85, 1, 0.9, 1], [1, 0.88, 0.8, 1], [0.85, 0.9, 1, 1], [1, 0.95, 0.75, 1], [0.95, 0.85, 1, 1]]

# The tuning that differs per level. Every level shares leader.json, bystanders.json and police.json.
LEVEL_CONFIGS = {
    1: {"level": {"NumberOfCharactersToRecruit": 15}},
    2: {"level": {"NumberOfCharactersToRecruit": 15}},
    3: {"level": {"NumberOfCharactersToRecruit": 18}},
    4: {"level": {"NumberOfCharactersToRecruit": 18}},
    5: {"level": {"NumberOfCharactersToRecruit": 20}},
    6: {"level": {"NumberOfCharactersToRecruit": 22}},
}
CAMERA = {"MinValue": 1, "MaxValue": 24, "Coefficient": 0.12, "DivisionCoefficient": 10, "StartingSpeed": 30,
          "AnimationSpeed": 14}


def rounded(v):
    return [round(c, 3) for c in v]


class Level:
    """One scene file being written: its objects in order, the ids handed out, a fixed random source."""

    def __init__(self, number, seed):
        self.number = number
        self.rng = random.Random(seed)  # a fixed layout: the same file on every run
        self.objects = []
        self.next_id = 1
        self.counts = {"bystanders": 0, "officers": 0, "slots": 0}
        self.waypoints_root = None

    def new_id(self):
        i = self.next_id
        self.next_id += 1
        return i

    def obj(self, name, position=(0, 0, 0), euler=None, scale=None, components=(), tag=None, parent=None, layer=None,
            active=None):
        oid = self.new_id()
        o = {"id": oid, "name": name, "position": rounded(position)}
        if euler: o["euler"] = list(euler)
        if scale: o["scale"] = list(scale)
        if tag: o["tag"] = tag
        if layer is not None: o["layer"] = layer
        if active is not None: o["active"] = active
        if parent: o["parent"] = parent
        comps = []
        for c in components:
            c = dict(c)
            c.setdefault("id", self.new_id())
            comps.append(c)
        o["components"] = comps
        self.objects.append(o)
        return oid

    def place(self, prefab, name, position, euler=None, overrides=None, parent=None, layer=None, tag=None):
        oid = self.new_id()
        o = {"id": oid, "prefab": "prefabs/%s.json" % prefab, "name": name, "position": rounded(position)}
        if euler: o["euler"] = list(euler)
        if parent: o["parent"] = parent
        if layer is not None: o["layer"] = layer
        if tag: o["tag"] = tag
        if overrides: o["overrides"] = overrides
        self.objects.append(o)
        return oid

    def waypoint(self, name, x, z):
        if self.waypoints_root is None:
            self.waypoints_root = self.obj("Waypoints")
        return self.obj(name, (x, 0, z), parent=self.waypoints_root)

    def write(self):
        path = os.path.join(CONTENT, "level%d.json" % self.number)
        # Ids from 1000 up belong to the level's screens (written into the file by the screens' own
        # script): they are kept as they stand, and the street stays below them.
        if self.next_id > 1000:
            raise SystemExit("level %d needs ids up to %d; the screens start at 1000" % (self.number, self.next_id))
        objects = list(self.objects)
        if os.path.exists(path):
            with open(path) as f:
                objects += [o for o in json.load(f)["objects"] if o["id"] >= 1000]
        with open(path, "w") as f:
            f.write('{"objects": [\n')
            f.write(",\n".join("  " + json.dumps(o) for o in objects))
            f.write("\n]}\n")
        print(os.path.relpath(path), len(objects), "entries,", self.counts["bystanders"], "bystanders,",
              self.counts["officers"], "officers,", self.counts["slots"], "slots")


def mesh(mesh_name, material, **fields):
    return {"type": "MeshRenderer", "fields": {"Mesh": mesh_name, "Material": material, **fields}}


def box_overrides(sx, h, sz, tint=None):
    fields = {"Size": [sx, h, sz]}
    if tint: fields["Tint"] = tint
    return {"MeshRenderer": {"fields": fields}, "BoxCollider": {"fields": {"Size": [sx, h, sz], "Center": [0, h / 2, 0]}}}


# ---- parts every level has ------------------------------------------------------------------------

def systems(lv):
    """The composition root and the services it offers; returns the crowd controller's record."""
    root = lv.new_id()
    lv.objects.append({"id": root, "name": "Systems", "components": []})
    root_obj = lv.objects[-1]

    def effect(name, picture, burst, speed, lifetime, size, end_size, gravity=0.0, spread=0.4, color=(1, 1, 1, 1),
               end_color=(1, 1, 1, 0), seed=None):
        fields = {
            "Burst": burst, "Rate": 0, "Loop": False, "Duration": 0.2, "PlayOnAwake": False, "Lifetime": lifetime,
            "Speed": speed, "Direction": [0, 1, 0], "Spread": spread, "Gravity": gravity, "StartSize": size,
            "EndSize": end_size, "StartColor": list(color), "EndColor": list(end_color), "Picture": picture}
        if seed is not None: fields["Seed"] = seed  # effects played together scatter apart
        return lv.obj(name, (0, -50, 0), parent=root, components=[{"type": "ParticleEffect", "fields": fields}])

    # The officer's alert: big enough to see at a glance from the trailing camera.
    emoji = [effect("Emoji alarm", "emoji_alarm", 1, 1.2, 1.5, 2.6, 2.2, spread=0.1),
             effect("Emoji star", "emoji_star", 3, 1.5, 1.0, 0.7, 0.4),
             effect("Emoji cuff", "emoji_cuff", 1, 0.9, 1.2, 1.0, 0.8, spread=0.1),
             effect("Emoji smile", "emoji_smile", 3, 1.5, 1.0, 0.7, 0.4),
             effect("Emoji angry", "emoji_angry", 1, 1.0, 1.2, 1.1, 0.8, spread=0.1)]
    catched = effect("Catched puff", "dot", 14, 3.0, 0.7, 0.8, 0.2, gravity=-2, spread=1.0, color=(0.8, 0.8, 0.85, 1),
                     end_color=(0.8, 0.8, 0.85, 0))
    recruited = effect("Recruited hearts", "emoji_heart", 8, 2.6, 0.9, 0.5, 0.25, gravity=-2, spread=0.6)
    # The winning crossing: bright flakes of four colours thrown up over the leader.
    confetti = [effect("Confetti %d" % i, "dot", 40, 11.0, 1.8, 0.8, 0.55, gravity=-12, spread=0.9, color=c,
                       end_color=c[:3] + (0.0,), seed=11 + i)
                for i, c in enumerate([(1, 0.35, 0.55, 1), (1, 0.85, 0.2, 1), (0.3, 0.7, 1, 1), (0.35, 0.9, 0.45, 1)])]

    n = lv.number
    crowd = {"type": "CrowdTargetController", "fields": {"_targetTransforms": []}}
    root_obj["components"] = [
        {"id": lv.new_id(), "type": "MonoDI"},
        {"id": lv.new_id(), "type": "SceneProgression"},
        {"id": lv.new_id(), "type": "AnalyticsHandler"},
        {"id": lv.new_id(), "type": "AdsSystem"},
        {"id": lv.new_id(), "type": "TimeServiceMono"},
        {"id": lv.new_id(), "type": "ConfigsHandler", "fields": {
            "_cameraConfig": "configs/level%d_camera.json" % n, "_levelConfig": "configs/level%d_level.json" % n,
            "_characterConfig": "configs/leader.json", "_policeManConfig": "configs/police.json",
            "_neutralsConfig": "configs/bystanders.json"}},
        {"id": lv.new_id(), "type": "InputSystem"},
    ]
    crowd["id"] = lv.new_id()
    root_obj["components"] += [
        crowd,
        {"type": "ParticleSystemController", "fields": {
            "_emoji": emoji, "_catched": catched, "_recruited": recruited}, "id": lv.new_id()},
        {"id": lv.new_id(), "type": "MaterialsSetter", "fields": {
            "_materials": ["building", "building_see_through"], "_simpleShader": "building",
            "_transparentShader": "building_see_through"}},
        {"id": lv.new_id(), "type": "WinConfetti", "fields": {"_effects": confetti}},
    ]
    return crowd


def wall(lv, name, x, z, sx, sz):
    """A low boundary wall (layer 9: the leader's rays stop at it), centred at x, z."""
    lv.place("wall", name, (x, 0, z), overrides={
        "MeshRenderer": {"fields": {"Size": [sx, 1.2, sz]}}, "BoxCollider": {"fields": {"Size": [sx, 1.2, sz]}}})


def leader_and_formation(lv, crowd):
    leader = lv.new_id()
    sign = lv.new_id()
    lv.objects.append({"id": leader, "name": "Leader", "tag": "MainCharacter", "position": [0, 0, 0],
                       "scale": [1.3, 1.3, 1.3], "components": [
        {"id": lv.new_id(), "type": "MeshRenderer", "fields": {"Mesh": "character", "Material": "character_leader",
                                                               "CastShadow": True}},
        {"id": lv.new_id(), "type": "AnimationController", "fields": {
            "Rules": ["Run=Run", "Walk=Walk", "Hold=HoldSign"], "DefaultPose": "Idle"}},
        {"id": lv.new_id(), "type": "CapsuleCollider", "fields": {"Radius": 0.4, "Height": 1.8, "Center": [0, 0.9, 0]}},
        {"id": lv.new_id(), "type": "MovementController", "fields": {"_billBoard": sign, "_multiplicationFactor": 1}},
        {"id": lv.new_id(), "type": "CharacterMovement"}]})
    lv.objects.append({"id": sign, "name": "Leader sign", "parent": leader, "active": False,
                       "position": [0.45, 1.1, 0.1],
                       "components": [{"id": lv.new_id(), "type": "MeshRenderer",
                                       "fields": {"Mesh": "sign", "Material": "billboard"}}]})

    formation = lv.obj("Formation", (0, 0, 0),
                       components=[{"type": "TargetTransformsController", "fields": {"_transform": leader}}])
    slots = []
    rows, columns, spacing = 8, 6, 1.3
    for r in range(rows):
        # Centre out, so the first followers walk right behind the leader.
        order = sorted(range(columns), key=lambda c: (abs(c - (columns - 1) / 2), c))
        for c in order:
            x = (c - (columns - 1) / 2) * spacing + (0.3 if r % 2 else -0.3)
            slots.append(lv.obj("Slot %d" % len(slots), (x, 0, -(1.8 + r * spacing * 0.95)), parent=formation))
    crowd["fields"]["_targetTransforms"] = slots
    lv.counts["slots"] = len(slots)
    return leader


def free_point(lv, walkable, cx, cz, spread):
    for _ in range(200):
        x = cx + lv.rng.uniform(-spread, spread)
        z = cz + lv.rng.uniform(-spread, spread)
        if walkable(x, z, 1.5):
            return x, z
    raise SystemExit("level %d: no free ground near %s, %s" % (lv.number, cx, cz))


def bystanders(lv, walkable, groups, roam=6.0):
    """Groups of bystanders on patrol routes near their spot. A group is (x, z, count, spread); x may
    be a list to choose from."""
    for gx, gz, count, spread in groups:
        if isinstance(gx, list):
            gx = lv.rng.choice(gx)
        for _ in range(count):
            n = lv.counts["bystanders"]
            x, z = free_point(lv, walkable, gx, gz, spread)
            route = []
            for w in range(lv.rng.choice([1, 2, 2, 3])):
                wx, wz = free_point(lv, walkable, x, z, roam)
                route.append(lv.waypoint("Bystander %d waypoint %d" % (n, w), wx, wz))
            lv.place("bystander", "Bystander %d" % n, (x, 0, z), euler=[0, lv.rng.choice([0, 90, 180, 270]), 0],
                     overrides={"NeutralAIController": {"fields": {"_waypointToMove": route}},
                                "MeshRenderer": {"fields": {"Tint": SHIRTS[n % len(SHIRTS)]}}})
            lv.counts["bystanders"] += 1


# The officer stands 2.6 to the car's own right; a car turned half round puts him on its left.
OFFICER_OFFSET = 2.6


def officers(lv, units):
    """Police units: (x, z, route) with the car at x, z; the officer steps out toward the middle of
    the street (toward +x for a car with x < 0) and patrols the route, a list of (x, z)."""
    for x, z, route in units:
        n = lv.counts["officers"]
        points = [lv.waypoint("Officer %d waypoint %d" % (n, i), wx, wz) for i, (wx, wz) in enumerate(route)]
        lv.place("officer_with_car", "Police unit %d" % n, (x, 0, z), euler=[0, 0 if x < 0 else 180, 0],
                 overrides={"Officer/PoliceManController": {"fields": {"_waypointToMove": points}}})
        lv.counts["officers"] += 1


def finish(lv, x, z, half_width, point_z):
    line = lv.obj("Finish line", (x, 0, z), components=[
        {"type": "BoxCollider", "fields": {"IsTrigger": True, "Size": [2 * half_width, 4, 1.5], "Center": [0, 2, 0]}},
        {"type": "FinishTriggerController"}])
    lv.obj("Finish strip", (0, 0.05, 0), parent=line,
           components=[mesh("finish_line", "finish_line", Size=[2 * half_width, 1, 2.5])])
    for px in (-half_width + 0.4, half_width - 0.4):
        lv.obj("Finish post", (px, 0, 0), parent=line,
               components=[mesh("cylinder", "default", Size=[0.4, 5, 0.4], Offset=[0, 2.5, 0])])
    lv.obj("Finish banner", (0, 5, 0), parent=line,
           components=[mesh("box", "finish_line", Size=[2 * half_width, 1.1, 0.2])])
    lv.obj("Finish point", (x, 0, point_z), components=[{"type": "TargetPosTag"}])


def fill_ring(lv):
    # Active: bystanders find it by a scene-wide search; it waits under the ground.
    lv.obj("Fill ring", (0, -30, 0), components=[
        {"type": "FillSpriteTag"},
        {"type": "SpriteRenderer", "fields": {"Material": "fill_ring", "Size": [1.4, 1.4]}}])


# The trailing camera of each level on a phone held upright: (height, distance back, pitch). The
# leader sits a little below the middle of the screen, so the street ahead and the ground round
# the crowd (where officers come from, behind it too) are in view at once; the plaza's camera
# comes closer, so that its wide floor does not shrink the figures.
RIGS = {1: (26, 18, 50), 2: (28, 14, 60), 3: (22, 12, 58), 4: (26, 13, 60), 5: (26, 14, 58), 6: (28, 14, 60)}


def camera_rig(lv, leader, flight_start, sweep_from, sweep_to):
    start = lv.obj("Camera flight start", flight_start)
    sweep_a = lv.obj("Camera sweep start", sweep_from)
    sweep_b = lv.obj("Camera sweep end", sweep_to)
    height, back, pitch = RIGS[lv.number]
    offset = [0, height, -back]
    reach = (height * height + back * back) ** 0.5
    lv.obj("Main Camera", tuple(offset), euler=(pitch, 0, 0), tag="MainCamera", components=[
        {"type": "Camera", "fields": {"FieldOfView": 70, "FarClip": 360}},
        {"type": "CameraController", "fields": {"_difference": offset, "_mainCharacter": leader, "_finalPos": start,
                                                "_animFinalPos": [sweep_a, sweep_b]}},
        # Between the camera and the leader: buildings inside it turn see-through.
        {"type": "BoxCollider", "fields": {"IsTrigger": True, "Size": [6, 6, round(reach - 7, 1)],
                                           "Center": [0, 0, round(reach / 2 + 0.5, 1)]}}])


def finish_and_camera(lv, leader, fx, fz, half_width, point_z):
    finish(lv, fx, fz, half_width, point_z)
    fill_ring(lv)
    # The sweep swings round past the line to a point over the street beyond the crowd, facing
    # back at the line: the crowd that stands between the line and the finish point fills the
    # screen's lower part, below the result panel, with the street it came along behind it.
    camera_rig(lv, leader, (0, 46, 60), (fx, 26, fz - 25), (fx + half_width * 0.5, 15, point_z + 4))


# ---- level 1: a straight avenue -------------------------------------------------------------------

def avenue(lv):
    half_width = 12.0          # walkable from x = -12 to 12, between the boundary walls
    south, north = -24.0, 186.0  # the street runs on behind the start: the first view is all street
    finish_z, finish_point_z = 165.0, 176.0
    islands = [(0.0, 55.0, 6.0, 8.0, 10.0), (0.0, 105.0, 6.0, 8.0, 14.0)]  # x, z, width, depth, height

    def walkable(x, z, margin=1.0):
        if abs(x) > half_width - margin or z < south + margin or z > north - margin:
            return False
        for ix, iz, w, d, _ in islands:
            if abs(x - ix) < w / 2 + margin and abs(z - iz) < d / 2 + margin:
                return False
        return True

    crowd = systems(lv)

    length = north - south
    mid_z = (north + south) / 2
    lv.obj("Ground", (0, 0, mid_z), components=[mesh("plane", "ground", Size=[1000, 1, 1000]),
                                                {"type": "NavigationSurface", "fields": {"Size": [2 * half_width, 0, length]}}])
    lv.obj("Street", (0, 0.02, mid_z), components=[mesh("plane", "street", Size=[16, 1, length])])
    for x in (-10, 10):
        lv.obj("Sidewalk", (x, 0.04, mid_z), components=[mesh("box", "sidewalk", Size=[4, 0.08, length])])
    z = south + 4
    while z < north - 2:
        if not any(abs(z - iz) < d / 2 + 2 for _, iz, _, d, _ in islands) and abs(z - finish_z) > 3:
            lv.obj("Lane mark", (0, 0.045, z), components=[mesh("plane", "default", Size=[0.35, 1, 3])])
        z += 7

    wall(lv, "West wall", -half_width - 0.5, mid_z, 1, length + 2)
    wall(lv, "East wall", half_width + 0.5, mid_z, 1, length + 2)
    wall(lv, "South wall", 0, south - 0.5, 2 * half_width + 2, 1)
    wall(lv, "North wall", 0, north + 0.5, 2 * half_width + 2, 1)

    # Buildings: rows outside the walls, and two islands in the avenue.
    heights = [14, 20, 11, 17, 24, 13, 18, 12, 22, 15]
    k = 0
    for side, x in enumerate((-20.5, 20.5)):
        z = south + 4
        i = 0
        while z < north + 10:
            depth = 11 + (i % 3)
            h = heights[(i + side * 3) % len(heights)]
            lv.place("building_block", "Building %s%d" % ("WE"[side], i), (x, 0, z + depth / 2), overrides={
                "MeshRenderer": {"fields": {"Size": [12, h, depth], "Tint": PASTELS[k % len(PASTELS)]}},
                "BoxCollider": {"fields": {"Size": [12, h, depth], "Center": [0, h / 2, 0]}}})
            k += 1
            z += depth + 3
            i += 1
    # The avenue ends in a row of buildings across it, so the closing sweep looks at a street, not a plain.
    for i, x in enumerate(range(-36, 37, 12)):
        h = heights[(i * 3 + 1) % len(heights)] + 4
        lv.place("building_block", "Building N%d" % i, (x, 0, north + 8), overrides={
            "MeshRenderer": {"fields": {"Size": [11.5, h, 12], "Tint": PASTELS[(i + 2) % len(PASTELS)]}},
            "BoxCollider": {"fields": {"Size": [11.5, h, 12], "Center": [0, h / 2, 0]}}})
    for n, (ix, iz, w, d, h) in enumerate(islands):
        # On the boundary layer as well: the leader walks round them as it does along the walls.
        lv.place("building_block", "Island %d" % n, (ix, 0, iz), layer=9, overrides={
            "MeshRenderer": {"fields": {"Size": [w, h, d], "Tint": PASTELS[(n * 2 + 1) % len(PASTELS)]}},
            "BoxCollider": {"fields": {"Size": [w, h, d], "Center": [0, h / 2, 0]}}})

    # Trees in the gaps between the walls and the buildings, billboards facing the oncoming crowd.
    for i in range(14):
        for x in (-13.6, 13.6):
            lv.obj("Tree", (x, 0, south + 8 + i * 14 + (5 if x > 0 else 0)),
                   components=[mesh("tree", "tree", CastShadow=True)])
    for i, z in enumerate([22, 48, 78, 100, 130, 152]):
        x = -13.8 if i % 2 == 0 else 13.8
        lv.place("billboard", "Billboard %d" % i, (x, 0, z), euler=[0, 200 if x < 0 else 160, 0])

    leader = leader_and_formation(lv, crowd)
    lv.waypoints_root = lv.obj("Waypoints")
    group_z = [10, 18, 26, 33, 41, 48, 60, 67, 75, 82, 90, 97, 112, 120, 128, 136, 144, 152]
    bystanders(lv, walkable, [([-7, -3.5, 0, 3.5, 7], gz, 2 if g % 3 else 3, 3.0) for g, gz in enumerate(group_z)])
    # A unit stands at its car; the officer starts beside it, toward the middle of the avenue, and
    # patrols a loop across the avenue ahead of it.
    officers(lv, [(-10.4, 40, [(6, 43), (6, 50), (-4, 50)]),
                  (10.4, 78, [(-6, 80), (-6, 88), (4, 88)]),
                  (-10.4, 118, [(5, 121), (5, 128), (-5, 128)]),
                  (10.4, 146, [(-6, 148), (-6, 155), (3, 155)])])
    finish_and_camera(lv, leader, 0, finish_z, half_width, finish_point_z)


# ---- streets: levels laid out as rectangles of walkable ground --------------------------------------

CELL = 2.0  # the city's lattice: every street edge lies on it


class Streets:
    """The walkable ground as a union of axis-aligned rectangles (x0, z0, x1, z1), with the obstacles
    inside it (islands, cars) that bystanders must not be placed on."""

    def __init__(self, rects, water=(), margin=56.0, north_margin=64.0):
        self.rects = [tuple(float(v) for v in r) for r in rects]
        self.water = [tuple(float(v) for v in r) for r in water]
        self.blocked = []  # (x0, z0, x1, z1) inside the streets
        x0 = min(r[0] for r in self.rects) - margin
        x1 = max(r[2] for r in self.rects) + margin
        z0 = min(r[1] for r in self.rects) - margin
        z1 = max(r[3] for r in self.rects) + north_margin
        self.bounds = (x0, z0, x1, z1)

    def on_street(self, x, z):
        return any(r[0] <= x <= r[2] and r[1] <= z <= r[3] for r in self.rects)

    def walkable(self, x, z, margin=1.0):
        # The point and a square of `margin` round it on the streets, clear of what stands on them.
        for dx in (-margin, 0, margin):
            for dz in (-margin, 0, margin):
                if not self.on_street(x + dx, z + dz):
                    return False
        return not any(b[0] - margin < x < b[2] + margin and b[1] - margin < z < b[3] + margin for b in self.blocked)

    def block(self, x, z, sx, sz):
        self.blocked.append((x - sx / 2, z - sz / 2, x + sx / 2, z + sz / 2))


CITY_HEIGHT = 0.7  # of the drawn block heights, in the street levels


def city(lv, streets, low_near=(3, 5), near=(8, 16), far=(14, 26)):
    """The ground, the streets and the blocks of buildings that fill every other cell of the city."""
    x0, z0, x1, z1 = streets.bounds
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    lv.obj("Ground", (cx, 0, cz), components=[mesh("plane", "ground", Size=[x1 - x0 + 600, 1, z1 - z0 + 600])])
    for r in streets.water:
        lv.obj("Water", ((r[0] + r[2]) / 2, 0.01, (r[1] + r[3]) / 2),
               components=[mesh("plane", "default", Size=[r[2] - r[0], 1, r[3] - r[1]], Tint=[0.45, 0.72, 0.95, 1])])
    for i, (a, b, c, d) in enumerate(streets.rects):
        w, h = c - a, d - b
        # Sidewalks along the long sides, the road between them; every street is walkable ground.
        lv.obj("Street %d" % i, ((a + c) / 2, 0.0, (b + d) / 2), components=[
            mesh("plane", "sidewalk", Size=[w, 1, h], Offset=[0, 0.012, 0]),
            {"type": "NavigationSurface", "fields": {"Size": [w, 0, h]}}])
        road = [w - 4, h] if h >= w else [w, h - 4]
        if road[0] > 0 and road[1] > 0:
            lv.obj("Road %d" % i, ((a + c) / 2, 0.02 + 0.0005 * i, (b + d) / 2),
                   components=[mesh("plane", "street", Size=[road[0], 1, road[1]])])

    nx, nz = int(round((x1 - x0) / CELL)), int(round((z1 - z0) / CELL))

    def centre(i, j):
        return x0 + (i + 0.5) * CELL, z0 + (j + 0.5) * CELL

    def in_water(x, z):
        return any(r[0] <= x <= r[2] and r[1] <= z <= r[3] for r in streets.water)

    free = [[False] * nz for _ in range(nx)]  # cells a building may take
    street = [[False] * nz for _ in range(nx)]
    for i in range(nx):
        for j in range(nz):
            x, z = centre(i, j)
            street[i][j] = streets.on_street(x, z)
            free[i][j] = not street[i][j] and not in_water(x, z)

    def street_distance(i0, j0, i1, j1):
        best = 1e9
        for a, b, c, d in streets.rects:
            bx0, bz0 = x0 + i0 * CELL, z0 + j0 * CELL
            bx1, bz1 = x0 + i1 * CELL, z0 + j1 * CELL
            dx = max(a - bx1, bx0 - c, 0)
            dz = max(b - bz1, bz0 - d, 0)
            best = min(best, (dx * dx + dz * dz) ** 0.5)
        return best

    def street_gap_north(i, j, w, reach=int(24 / CELL)):
        """How far north of row j a street begins over columns i..i+w (None: not within reach)."""
        for step in range(reach):
            if j + step >= nz:
                return None
            if any(street[i + q][j + step] for q in range(w)):
                return step * CELL
        return None

    k = 0
    for j in range(nz):
        for i in range(nx):
            if not free[i][j]:
                continue
            # Near the streets the blocks are house-sized; far off, large (fewer objects to draw).
            near_street = street_distance(i, j, i + 1, j + 1) < 20
            most = int((14 if near_street else 32) / CELL)
            # Sizes vary so that the fronts along a street do not look stamped.
            most_x = max(3, most - lv.rng.randrange(0, 3))
            w = 1
            while i + w < nx and w < most_x and free[i + w][j]:
                w += 1
            d = 1
            while j + d < nz and d < most and all(free[i + q][j + d] for q in range(w)):
                d += 1
            for q in range(w):
                for p in range(d):
                    free[i + q][j + p] = False
            sx, sz = w * CELL, d * CELL
            bx, bz = x0 + i * CELL + sx / 2, z0 + j * CELL + sz / 2
            # Drawn, then scaled: a lower city leaves the street ahead in view from the trailing
            # camera, and scaling the draw keeps every later choice of the level as it was.
            if street_distance(i, j, i + w, j + d) < 1:
                h = round(lv.rng.randint(*near) * CITY_HEIGHT)
            else:
                h = round(lv.rng.randint(*far) * CITY_HEIGHT)
            # The trailing camera looks down over the blocks south of the leader: a block with a
            # street close to its north would hide the crowd, so its height follows that gap.
            gap = street_gap_north(i, j + d, w)
            if gap is not None:
                h = min(h, lv.rng.randint(*low_near) + int(gap))
            # On the boundary layer: the leader's rays stop at the fronts, as at walls.
            lv.place("building_block", "Building %d" % k, (bx, 0, bz), layer=9,
                     overrides=box_overrides(sx, h, sz, PASTELS[k % len(PASTELS)]))
            k += 1


def island(lv, streets, name, x, z, sx, sz, h, tint_index=1, wall=True):
    """A block standing in a street: agents plan round it. A building (`wall`) is on the boundary
    layer, so the leader walks round it; a low planter is not: a drag into it never pins the leader."""
    lv.place("building_block", name, (x, 0, z), layer=9 if wall else None,
             overrides=box_overrides(sx, h, sz, PASTELS[tint_index % len(PASTELS)]))
    streets.block(x, z, sx, sz)


def street_level(lv, streets, decorate, groups, units, finish_at, islands=()):
    """The common order of a streets level: systems, city, what the layout adds, the leader, the
    bystanders, the officers, the finish, the camera."""
    crowd = systems(lv)
    city(lv, streets)
    for n, (x, z, sx, sz, h, *kind) in enumerate(islands):
        planter = kind == ["planter"]
        island(lv, streets, ("Planter %d" if planter else "Island %d") % n, x, z, sx, sz, h, n * 2 + 1, wall=not planter)
    for x, z, _ in units:
        streets.block(x, z, 2.4, 4.4)  # the car
    if decorate:
        decorate(lv, streets)
    leader = leader_and_formation(lv, crowd)
    lv.waypoints_root = lv.obj("Waypoints")
    bystanders(lv, streets.walkable, groups)
    officers(lv, units)
    fx, fz, half_width = finish_at
    finish_and_camera(lv, leader, fx, fz, half_width, fz + 11)


def check_units(lv, streets, units):
    for n, (x, z, route) in enumerate(units):
        stand = (x + (OFFICER_OFFSET if x < 0 else -OFFICER_OFFSET), z)
        for p in [stand] + list(route):
            if not streets.walkable(p[0], p[1], 0.5):
                raise SystemExit("level %d: officer %d stands or walks off the street at %s" % (lv.number, n, p))


# ---- level 2: a grid with crossings ----------------------------------------------------------------

def grid(lv):
    crossings = [26, 76, 126, 176]
    rects = [(-8, -12, 8, 232), (-44, 18, -34, 194), (34, 18, 44, 194)]
    rects += [(-44, z, 44, z + 10) for z in crossings]
    streets = Streets(rects)
    groups = [([-5, 0, 5], 8, 2, 3.0), ([-4, 4], 20, 2, 2.5), (-22, 31, 3, 3.0), (22, 31, 2, 3.0),
              ([-5, 5], 50, 2, 3.0), (-39, 54, 2, 3.0), ([-4, 4], 64, 2, 2.5), (24, 81, 3, 3.0),
              (-20, 81, 2, 3.0), ([-5, 5], 100, 2, 3.0), (39, 104, 2, 3.0), ([-4, 4], 116, 2, 2.5),
              (-26, 131, 3, 3.0), (20, 131, 2, 3.0), ([-5, 5], 150, 2, 3.0), (-39, 156, 2, 3.0),
              ([-4, 4], 166, 2, 2.5), (24, 181, 2, 3.0), (-18, 181, 2, 3.0)]
    # Each unit waits in a crossing beside the avenue and patrols over the junction.
    units = [(-14.4, 31, [(-4, 28), (4, 34), (-4, 40)]),
             (15.6, 81, [(4, 78), (-4, 84), (4, 90)]),
             (-14.4, 131, [(-4, 128), (4, 134), (-4, 140)]),
             (15.6, 181, [(4, 178), (-4, 184), (4, 190)]),
             (-5.4, 58, [(4, 56), (4, 66), (-3, 66)])]
    check_units(lv, streets, units)
    street_level(lv, streets, None, groups, units, (0, 210, 8))


# ---- level 3: a plaza ------------------------------------------------------------------------------

def plaza(lv):
    rects = [(-7, -12, 7, 62), (-36, 60, 36, 140), (-7, 138, 7, 262)]
    streets = Streets(rects)
    # The fountain's basin is a wall; the planters round it are not (the leader passes over them).
    islands = [(0, 100, 12, 12, 3), (-20, 80, 4, 4, 1.5, "planter"), (20, 80, 4, 4, 1.5, "planter"),
               (-20, 120, 4, 4, 1.5, "planter"), (20, 120, 4, 4, 1.5, "planter")]
    groups = [(0, 14, 2, 2.5), (0, 36, 2, 2.5), (-29, 67, 3, 3.5), (29, 67, 3, 3.5), (-29, 100, 3, 4.0),
              (29, 100, 3, 4.0), (-29, 133, 3, 3.5), (29, 133, 3, 3.5), ([-12, 12], 86, 2, 3.0),
              ([-12, 12], 114, 2, 3.0), (0, 160, 2, 2.5), (0, 180, 2, 2.0), (-10, 72, 2, 2.5), (10, 128, 2, 2.5),
              (0, 214, 2, 2.0)]
    units = [(-4.4, 40, [(3, 42), (3, 52), (-3, 52)]),
             (-27.4, 86, [(-16, 88), (-8, 88), (-8, 76), (-16, 76)]),
             (28.4, 86, [(16, 88), (8, 88), (8, 76), (16, 76)]),
             (-27.4, 114, [(-16, 112), (-8, 112), (-8, 124), (-16, 124)]),
             (28.4, 114, [(16, 112), (8, 112), (8, 124), (16, 124)]),
             (4.4, 160, [(-3, 162), (-3, 172), (3, 172)])]
    check_units(lv, streets, units)

    def planters(lv, streets):
        for x, z in ((-20, 80), (20, 80), (-20, 120), (20, 120)):
            lv.obj("Planter tree", (x, 1.5, z), components=[mesh("tree", "tree", CastShadow=True)])

    street_level(lv, streets, planters, groups, units, (0, 240, 7), islands)


# ---- level 4: a winding lane -----------------------------------------------------------------------

def winding(lv):
    rects = [(-5, -12, 5, 40), (-5, 30, 35, 40), (25, 30, 35, 90), (-25, 80, 35, 90), (-25, 80, -15, 140),
             (-25, 130, 5, 140), (-5, 130, 5, 170), (-5, 160, 35, 170), (25, 160, 35, 236)]
    streets = Streets(rects)
    groups = [(0, 12, 2, 2.0), (0, 28, 2, 2.0), (16, 35, 2, 2.5), (30, 50, 2, 2.0), (30, 70, 2, 2.0),
              (20, 85, 2, 2.5), (0, 85, 3, 2.5), (-20, 95, 2, 2.0), (-20, 115, 2, 2.0), (-20, 130, 2, 2.0),
              (-8, 135, 2, 2.5), (0, 150, 2, 2.0), (16, 165, 2, 2.5), (30, 190, 2, 2.0)]
    units = [(32.6, 44, [(30, 52), (30, 62), (29, 44)]),
             (11.6, 82, [(18, 85), (4, 86), (-8, 85)]),
             (-22.4, 104, [(-20, 110), (-20, 122), (-19, 104)]),
             (-12.4, 132, [(-4, 136), (0, 136), (-8, 134)]),
             (-2.4, 150, [(0, 158), (0, 165), (1, 152)]),
             (-2.4, 16, [(0, 22), (0, 32), (1, 18)]),
             (32.6, 196, [(30, 202), (30, 210), (29, 196)])]
    check_units(lv, streets, units)
    street_level(lv, streets, None, groups, units, (30, 214, 5))


# ---- level 5: a bridge and a narrow passage --------------------------------------------------------

def bridge(lv):
    rects = [(-10, -12, 10, 70), (-3, 68, 3, 102), (-10, 100, 10, 150), (-4, 148, 4, 182), (-10, 180, 10, 312)]
    streets = Streets(rects, water=[(-200, 70, 240, 100)])

    def railings(lv, streets):
        # The bridge's railings and the river banks: the leader's rays stop at them.
        for x in (-3.5, 3.5):
            wall(lv, "Railing", x, 85, 1, 30)
        for z in (69.5, 100.5):
            for x in (-7, 7):
                wall(lv, "Bank wall", x, z, 7, 1)

    groups = [([-6, 0, 6], 10, 2, 3.0), ([-6, 6], 30, 2, 3.0), ([-6, 6], 52, 2, 3.0), (0, 64, 2, 2.0),
              ([-6, 6], 110, 2, 3.0), ([-6, 6], 128, 2, 3.0), (0, 144, 2, 2.0), ([-6, 6], 190, 2, 3.0),
              ([-6, 6], 240, 2, 2.5), (-6, 40, 2, 2.5), (6, 118, 2, 2.5), (0, 160, 2, 1.2)]
    units = [(-7.4, 56, [(4, 60), (4, 66), (-4, 66)]),
             (7.4, 106, [(-4, 104), (4, 104), (0, 112)]),
             (-7.4, 140, [(0, 146), (0, 156), (-4, 142)]),
             (7.4, 186, [(0, 184), (0, 170), (-4, 186)]),
             (-7.4, 24, [(4, 26), (4, 34), (-4, 34)]),
             (7.4, 124, [(-4, 126), (-4, 134), (4, 134)]),
             (-7.4, 256, [(4, 258), (4, 266), (-4, 266)])]
    check_units(lv, streets, units)
    street_level(lv, streets, railings, groups, units, (0, 290, 10))


# ---- level 6: the long final run -------------------------------------------------------------------

def long_run(lv):
    rects = [(-8, -12, 8, 116), (-8, 100, 28, 116), (12, 100, 28, 226), (-8, 210, 28, 226), (-8, 210, 8, 332),
             (-5, 330, 5, 372), (-8, 370, 8, 420)]
    streets = Streets(rects)
    islands = [(0, 50, 4, 6, 9), (20, 160, 4, 6, 12), (0, 270, 4, 6, 10)]
    groups = [([-4, 4], 12, 2, 2.5), ([-4, 4], 36, 2, 2.5), ([-4, 4], 72, 2, 2.5), (18, 108, 2, 2.0),
              ([16, 24], 130, 2, 2.0), ([16, 24], 186, 2, 2.0), (4, 218, 2, 2.0), ([-4, 4], 246, 2, 2.5),
              ([-4, 4], 300, 2, 2.5), (0, 350, 2, 1.2), ([-4, 4], 380, 2, 2.0)]
    units = [(-5.4, 30, [(4, 32), (4, 42), (-3, 42)]),
             (5.4, 88, [(-4, 86), (-4, 96), (4, 98)]),
             (25.4, 136, [(16, 138), (16, 148), (22, 148)]),
             (25.4, 196, [(16, 198), (16, 206), (24, 206)]),
             (-5.4, 232, [(4, 234), (4, 244), (-3, 244)]),
             (5.4, 290, [(-4, 292), (-4, 302), (4, 302)]),
             (-2.4, 340, [(0, 346), (0, 356), (1, 342)]),
             (5.4, 384, [(-4, 386), (-4, 394), (4, 394)])]
    check_units(lv, streets, units)
    street_level(lv, streets, None, groups, units, (0, 398, 8), islands)


LAYOUTS = {1: (avenue, 20261223), 2: (grid, 202612232), 3: (plaza, 202612233), 4: (winding, 202612234),
           5: (bridge, 202612235), 6: (long_run, 202612236)}


def write_configs(n):
    configs = os.path.join(CONTENT, "configs")
    for kind, record in (("level", LEVEL_CONFIGS[n]["level"]), ("camera", LEVEL_CONFIGS[n].get("camera", CAMERA))):
        with open(os.path.join(configs, "level%d_%s.json" % (n, kind)), "w") as f:
            f.write(json.dumps(record) + "\n")


def main(args):
    numbers = [int(a) for a in args] or sorted(LAYOUTS)
    for n in numbers:
        if n not in LAYOUTS:
            raise SystemExit("no level %d: the levels are %s" % (n, ", ".join(map(str, sorted(LAYOUTS)))))
        layout, seed = LAYOUTS[n]
        lv = Level(n, seed)
        layout(lv)
        lv.write()
        write_configs(n)


if __name__ == "__main__":
    main(sys.argv[1:])
