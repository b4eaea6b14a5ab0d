"""Every character layer: which picture, which rectangle of the 800x1200 canvas, which slot."""
from svgdoc import Doc, group
import faces
import styles
import bodies
import hair
import accessories
import cards

CANVAS = (800, 1200)

# One rectangle per kind of layer (x, y, w, h): every variant of a slot has the same size and
# place, so a picture swapped into a slot lines up without resizing the node.
RECTS = {
    "char_bg": (68, 68, 664, 1064),
    "hair_back": (160, 30, 480, 940),
    "body": (130, 420, 540, 780),
    "outfit": (130, 420, 540, 780),
    "necklace": (300, 480, 200, 180),
    "face": (232, 150, 336, 362),
    "glasses": (256, 296, 288, 84),
    "hair": (226, 86, 348, 704),
    "headdress": (200, 90, 400, 220),
}

THEMES = {"myChar_1": "#f08aa8", "char_1": "#4aa3a0", "char_2": "#f08a5a", "char_3": "#6a6fc8"}
SEEDS = {"myChar_1": 1, "char_1": 2, "char_2": 3, "char_3": 4}

# Where each slot goes in a character's node tree, drawn bottom to top. The player's paths are
# the ones the dress-up component looks up; the others are a suggestion with the same shape.
PLAYER_PATHS = {
    "char_bg": "char_bg_{id}",
    "hair_back": "characterGroup/hairBackLayer/hair",
    "body": "characterGroup/bodyMask/body",
    "outfit": "characterGroup/outfitMask/body",
    "necklace": "characterGroup/necklace/necklaceObj",
    "face": "characterGroup/face/emotion_{id}",
    "hair": "characterGroup/hairFrontLayout/hair",
    "headdress": "characterGroup/headdress/headdressObj",
}
PLAYER_SLOTS = {"hair_back": "HairBack", "body": "Body", "outfit": "Outfit", "necklace": "Necklace",
                "hair": "Hair", "headdress": "HeadDress", "face": "emotion (part template)", "char_bg": "char_bg"}
NPC_PATHS = {
    "char_bg": "char_bg_{id}",
    "hair_back": "characterGroup/hairBack",
    "body": "characterGroup/body",
    "face": "characterGroup/face/emotion_{id}",
    "glasses": "characterGroup/glasses",
    "hair": "characterGroup/hair",
}
ORDER = ["char_bg", "hair_back", "body", "outfit", "necklace", "face", "glasses", "hair", "headdress"]


class Layer:
    def __init__(self, owner, name, kind, draw, variant=None, group_name=None, default=False):
        self.owner, self.name, self.kind, self.draw = owner, name, kind, draw
        self.variant, self.group_name, self.default = variant, group_name, default

    def svg(self):
        doc = Doc(RECTS[self.kind])
        doc.add(self.draw(doc))
        return doc.svg()


def player_layers():
    owner = "myChar_1"
    skin = styles.SKIN["peach"]
    out = []
    for v in (1, 2, 3):
        out.append(Layer(owner, f"{owner}_char_bg_{v}", "char_bg", lambda d, v=v: cards.card(d, v, THEMES[owner], SEEDS[owner]), variant=v))
    for h in ("hair_1", "hair_2", "hair_3"):
        out.append(Layer(owner, f"{h}_back", "hair_back", lambda d, h=h: hair.player_hair(d, h, back=True), group_name=h, default=h == "hair_1"))
    out.append(Layer(owner, f"{owner}_body", "body", lambda d: bodies.body(d, skin), default=True))
    for o in ("outfit_1", "outfit_2", "outfit_3"):
        out.append(Layer(owner, o, "outfit", lambda d, o=o: bodies.player_outfit(d, o), default=o == "outfit_1"))
    for n in ("necklace_1", "necklace_2"):
        out.append(Layer(owner, n, "necklace", lambda d, n=n: accessories.NECKLACES[n](d)))
    for f in ("face_1", "face_2", "face_3"):
        for e in faces.EMOTIONS:
            out.append(Layer(owner, f"{f}_emotion_{e}", "face", lambda d, f=f, e=e: faces.face(d, styles.PLAYER_FACES[f], e),
                             variant=e, group_name=f, default=f == "face_1"))
    for h in ("hair_1", "hair_2", "hair_3"):
        out.append(Layer(owner, h, "hair", lambda d, h=h: hair.player_hair(d, h), group_name=h, default=h == "hair_1"))
    for h in ("headdress_1", "headdress_2"):
        out.append(Layer(owner, h, "headdress", lambda d, h=h: accessories.HEADDRESSES[h](d)))
    return out


def npc_layers(owner):
    skin = styles.NPC_FACES[owner]["skin"]
    out = []
    for v in (1, 2, 3):
        out.append(Layer(owner, f"{owner}_char_bg_{v}", "char_bg", lambda d, v=v: cards.card(d, v, THEMES[owner], SEEDS[owner]), variant=v))
    out.append(Layer(owner, f"{owner}_hair_back", "hair_back", lambda d: hair.npc_hair(d, owner, back=True), default=True))
    out.append(Layer(owner, f"{owner}_body", "body", lambda d: bodies.npc_body(d, owner, skin), default=True))
    for e in faces.EMOTIONS:
        out.append(Layer(owner, f"{owner}_emotion_{e}", "face", lambda d, e=e: faces.face(d, styles.NPC_FACES[owner], e), variant=e, default=True))
    if owner == "char_3":
        out.append(Layer(owner, f"{owner}_glasses", "glasses", lambda d: accessories.glasses(d), default=True))
    out.append(Layer(owner, f"{owner}_hair", "hair", lambda d: hair.npc_hair(d, owner), default=True))
    return out


def all_characters():
    return {"myChar_1": player_layers(), "char_1": npc_layers("char_1"), "char_2": npc_layers("char_2"), "char_3": npc_layers("char_3")}


def layout_entry(layer, file):
    x, y, w, h = RECTS[layer.kind]
    cw, ch = CANVAS
    player = layer.owner.startswith("myChar_")
    paths = PLAYER_PATHS if player else NPC_PATHS
    node = paths[layer.kind].replace("{id}", str(layer.variant)) if layer.kind in paths else None
    e = {
        "name": layer.name,
        "file": file,
        "kind": layer.kind,
        "size": [w, h],
        "offset": [x, y],
        "center_from_pivot": [x + w / 2 - cw / 2, ch - (y + h / 2)],
        "order": ORDER.index(layer.kind),
        "node": node,
    }
    if player:
        e["slot"] = PLAYER_SLOTS[layer.kind]
    if layer.variant is not None:
        e["variant"] = layer.variant
    if layer.group_name:
        e["set"] = layer.group_name
    e["default"] = bool(layer.default)
    return e


def figure(doc, owner, emotion=0, dress=None):
    """The whole character as one vector drawing in canvas coordinates (for covers and banners)."""
    dress = dress or {}
    if owner.startswith("myChar_"):
        skin = styles.SKIN["peach"]
        h = dress.get("hair", "hair_1")
        parts = [hair.player_hair(doc, h, back=True), bodies.body(doc, skin), bodies.player_outfit(doc, dress.get("outfit", "outfit_1"))]
        if dress.get("necklace"):
            parts.append(accessories.NECKLACES[dress["necklace"]](doc))
        parts += [faces.face(doc, styles.PLAYER_FACES[dress.get("face", "face_1")], emotion), hair.player_hair(doc, h)]
        if dress.get("headdress"):
            parts.append(accessories.HEADDRESSES[dress["headdress"]](doc))
        return group(parts)
    skin = styles.NPC_FACES[owner]["skin"]
    parts = [hair.npc_hair(doc, owner, back=True), bodies.npc_body(doc, owner, skin), faces.face(doc, styles.NPC_FACES[owner], emotion)]
    if owner == "char_3":
        parts.append(accessories.glasses(doc))
    parts.append(hair.npc_hair(doc, owner))
    return group(parts)
