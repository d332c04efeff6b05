#!/usr/bin/env python3
"""Writes tests/render/showcase/showcase.json: a street with every kind of render data, to look at
and to check pixels of. Run it again after changing the layout; the JSON is what the tests read."""
import json, os

objects = []
next_id = [1]

def obj(name, position=(0, 0, 0), euler=None, scale=None, components=(), tag=None, parent=None):
    oid = next_id[0]
    next_id[0] += 1
    o = {"id": oid, "name": name, "position": list(position)}
    if euler: o["euler"] = list(euler)
    if scale: o["scale"] = list(scale)
    if tag: o["tag"] = tag
    if parent: o["parent"] = parent
    o["components"] = list(components)
    objects.append(o)
    return oid

def mesh(mesh, material, **fields):
    return {"type": "MeshRenderer", "fields": {"Mesh": mesh, "Material": material, **fields}}

def animator(pose):
    return {"type": "AnimationController", "fields": {
        "Rules": ["Fight=Fight", "Hold=HoldSign", "WalkWithHand=WalkWaving", "Run=Run", "Walk=Walk"],
        "DefaultPose": pose}}

obj("Main Camera", (0, 21, -15), euler=(42, 0, 0), tag="MainCamera",
    components=[{"type": "Camera", "fields": {"FieldOfView": 50, "FarClip": 220}}])

obj("Ground", components=[mesh("plane", "ground", Size=[400, 1, 400])])
obj("Street", (0, 0.02, 40), components=[mesh("plane", "street", Size=[12, 1, 160])])
for x in (-7.6, 7.6):
    obj("Sidewalk", (x, 0.04, 40), components=[mesh("box", "sidewalk", Size=[3.2, 0.08, 160])])
for i in range(14):
    obj("Lane mark", (0, 0.045, -6 + i * 7), components=[mesh("plane", "default", Size=[0.35, 1, 3])])
obj("Cross street", (0, 0.03, 58), components=[mesh("plane", "street", Size=[120, 1, 10])])

pastels = [[1, 0.72, 0.76, 1], [0.67, 0.9, 0.8, 1], [0.65, 0.8, 0.96, 1], [1, 0.9, 0.59, 1],
           [0.8, 0.73, 0.94, 1], [1, 0.78, 0.63, 1]]
heights = [14, 20, 11, 17, 24, 13, 18, 12]
for i in range(8):
    for side, x in enumerate((-15.5, 15.5)):
        z = -2 + i * 13
        if 52 < z < 64: continue
        k = (i * 2 + side) % len(pastels)
        h = heights[(i + side * 3) % len(heights)]
        material = "ghost_building" if (side == 0 and i == 1) else "building"
        extra = {"Overrides": ["_Color=1,1,1,0"]} if material == "ghost_building" else {}
        obj("Building %s%d" % ("LR"[side], i), (x, 0, z), components=[
            mesh("building", material, Size=[11, h, 10.5], Tint=pastels[k], **extra)])
for i in range(9):
    for x in (-7.9, 7.9):
        obj("Tree %s%d" % ("L" if x < 0 else "R", i), (x, 0, 2 + i * 9 + (4 if x > 0 else 0)), components=[mesh("tree", "tree", CastShadow=True)])
obj("Wall", (-26, 0, 40), components=[mesh("rounded_box", "wall", Size=[1, 2.4, 150], Offset=[0, 1.2, 0])])
obj("Wall", (26, 0, 40), components=[mesh("rounded_box", "wall", Size=[1, 2.4, 150], Offset=[0, 1.2, 0])])

# The leader with a sign, the crowd behind, and one of each pose in a row ahead.
leader = obj("Leader", (0, 0, 2), scale=(1.3, 1.3, 1.3), tag="MainCharacter",
             components=[mesh("character", "character_leader", CastShadow=True), animator("Run")])
obj("Leader sign", (0.45, 1.1, 0.1), parent=leader, components=[mesh("sign", "board_star")])
for i, (x, z) in enumerate([(-1.6, -0.4), (1.6, -0.4), (-0.8, -2.0), (0.8, -2.0), (-2.4, -2.2), (2.4, -2.2),
                             (0, -3.4), (-1.6, -4.2), (1.6, -4.2)]):
    pose = "HoldSign" if i % 3 == 0 else ("WalkWaving" if i % 3 == 1 else "Run")
    f = obj("Follower", (x, 0, z), components=[mesh("character", "character_follower", CastShadow=True), animator(pose)])
    if pose == "HoldSign":
        obj("Follower sign", (0, 0.9, 0.15), parent=f, components=[mesh("sign", "billboard")])

poses = ["Idle", "Walk", "Run", "HoldSign", "WalkWaving", "Fight"]
for i, pose in enumerate(poses):
    x = -5 + i * 2
    material = "character_officer" if pose == "Fight" else "character_bystander"
    m = "character_officer" if pose == "Fight" else "character"
    obj("Pose " + pose, (x, 0, 12), euler=(0, 180, 0), components=[mesh(m, material, CastShadow=True), animator(pose)])
obj("Recruit ring", (-3, 2.9, 12), components=[
    {"type": "SpriteRenderer", "fields": {"Material": "fill_ring", "Size": [1.3, 1.3], "Overrides": ["_Angle=1.8"]}}])
obj("Alarm", (5, 2.6, 12), components=[
    {"type": "ParticleEffect", "fields": {"Burst": 1, "Rate": 2, "Loop": True, "Duration": 1, "PlayOnAwake": True,
     "Lifetime": 1.2, "Speed": 0.8, "Spread": 0.2, "Gravity": 0, "StartSize": 0.8, "EndSize": 0.6,
     "EndColor": [1, 1, 1, 0.4], "Picture": "emoji_angry"}}])
obj("Hearts", (-3, 1.2, 12), components=[
    {"type": "ParticleEffect", "fields": {"Burst": 10, "Rate": 8, "Loop": True, "Duration": 1, "PlayOnAwake": True,
     "Lifetime": 1.0, "Speed": 2.4, "Spread": 0.5, "Gravity": -1, "StartSize": 0.45, "EndSize": 0.2,
     "Picture": "emoji_heart"}}])

obj("Police car", (4.2, 0, 24), euler=(0, -20, 0), components=[mesh("car_police", "car_police", CastShadow=True)])
obj("Officer", (2.2, 0, 23), euler=(0, 200, 0), components=[mesh("character_officer", "character_officer", CastShadow=True), animator("Walk")])
obj("Car", (-3.5, 0, 34), components=[mesh("car", "car_red", CastShadow=True)])
obj("Billboard", (-10.5, 0, 20), euler=(0, 30, 0), components=[mesh("billboard", "billboard")])
obj("Billboard", (10.5, 0, 30), euler=(0, -30, 0), components=[mesh("billboard", "board_sun")])
for i in range(6):
    obj("Bystander", (-4 + i * 1.7, 0, 30 + (i % 2) * 2), euler=(0, 150 + i * 20, 0),
        components=[mesh("character", "character_bystander", CastShadow=True), animator("Walk" if i % 2 else "Idle")])
obj("Finish line", (0, 0.05, 46), components=[mesh("finish_line", "finish_line", Size=[12, 1, 2.5])])
for x in (-6.4, 6.4):
    obj("Finish post", (x, 0, 46), components=[mesh("cylinder", "default", Size=[0.4, 5, 0.4], Offset=[0, 2.5, 0])])
obj("Finish banner", (0, 5, 46), components=[mesh("box", "finish_line", Size=[13.2, 1.1, 0.2])])

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "showcase", "showcase.json")
with open(path, "w") as f:
    f.write('{"objects": [\n')
    f.write(",\n".join("  " + json.dumps(o) for o in objects))
    f.write("\n]}\n")
print(path, len(objects), "objects")
