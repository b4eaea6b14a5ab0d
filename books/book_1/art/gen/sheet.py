#!/usr/bin/env python3
"""Contact sheets of the rendered art, for people to look at (not shipped).

Each character is stacked from its PNG layers exactly as layout.json says, so a sheet shows
both the pictures and whether the layers line up.
"""
import base64
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BOOK = os.path.normpath(os.path.join(HERE, "..", ".."))


def data_uri(path):
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode()


def image(path, x, y, w, h):
    return f'<image x="{x}" y="{y}" width="{w}" height="{h}" xlink:href="{data_uri(path)}"/>'


def stack(entries, pick, ox, oy, scale):
    parts = []
    for e in sorted((e for e in entries if pick(e)), key=lambda e: e["order"]):
        x, y = e["offset"]
        w, h = e["size"]
        parts.append(image(os.path.join(BOOK, e["file"]), ox + x * scale, oy + y * scale, w * scale, h * scale))
    return parts


def svg_doc(w, h, parts, bg="#dfe7ec"):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{w}" height="{h}">'
            f'<rect width="{w}" height="{h}" fill="{bg}"/>' + "".join(parts) + "</svg>")


def main(out_dir):
    with open(os.path.join(BOOK, "art", "layout.json")) as f:
        layout = json.load(f)
    chars = layout["characters"]
    s = 0.3
    cw, ch = 800 * s, 1200 * s
    # 1. every emotion of every character (defaults elsewhere), cards 0..3 across the first columns
    parts = []
    rows = []
    for owner, c in chars.items():
        faces_sets = sorted({e.get("set") for e in c["layers"] if e["kind"] == "face"} - {None}) or [None]
        for fs in faces_sets:
            rows.append((owner, fs))
    for r, (owner, fs) in enumerate(rows):
        entries = chars[owner]["layers"]
        for em in range(6):
            card = em if em <= 3 else 0

            def pick(e, em=em, card=card, fs=fs):
                if e["kind"] == "face":
                    return e.get("variant") == em and e.get("set") == fs
                if e["kind"] == "char_bg":
                    return e.get("variant") == card
                return e["default"]
            parts += stack(entries, pick, em * cw, r * ch, s)
    with open(os.path.join(out_dir, "sheet_emotions.svg"), "w") as f:
        f.write(svg_doc(int(6 * cw), int(len(rows) * ch), parts))

    # 2. the player's dress-up: every hair, outfit, necklace and headdress combination row
    entries = chars["myChar_1"]["layers"]
    parts = []
    combos = []
    for h in ("hair_1", "hair_2", "hair_3"):
        for o, n, hd in (("outfit_1", None, None), ("outfit_2", "necklace_1", "headdress_1"), ("outfit_3", "necklace_2", "headdress_2")):
            combos.append((h, o, n, hd))
    for i, (h, o, n, hd) in enumerate(combos):
        def pick(e, h=h, o=o, n=n, hd=hd):
            k = e["kind"]
            if k == "hair" or k == "hair_back":
                return e.get("set") == h
            if k == "outfit":
                return e["name"] == o
            if k == "necklace":
                return e["name"] == n
            if k == "headdress":
                return e["name"] == hd
            if k == "face":
                return e.get("set") == "face_%d" % (1 + i % 3) and e.get("variant") == 0
            if k == "char_bg":
                return False
            return True
        parts += stack(entries, pick, (i % 5) * cw, (i // 5) * ch, s)
    with open(os.path.join(out_dir, "sheet_dressup.svg"), "w") as f:
        f.write(svg_doc(int(5 * cw), int(2 * ch), parts))

    # 3. backgrounds and other pictures, if present
    extra = []
    bg_dir = os.path.join(BOOK, "images", "backgrounds")
    if os.path.isdir(bg_dir):
        names = sorted(os.listdir(bg_dir))
        for i, n in enumerate(names):
            extra.append(image(os.path.join(bg_dir, n), (i % 3) * 520, (i // 3) * 520, 512, 512))
        with open(os.path.join(out_dir, "sheet_backgrounds.svg"), "w") as f:
            f.write(svg_doc(3 * 520, ((len(names) + 2) // 3) * 520, extra))
    ch_dir = os.path.join(BOOK, "images", "choices")
    cov_dir = os.path.join(BOOK, "..", "..", "assets", "Covers")
    parts = []
    x = y = 0
    row_h = 0
    for d in (ch_dir, cov_dir):
        if not os.path.isdir(d):
            continue
        for n in sorted(os.listdir(d)):
            p = os.path.join(d, n)
            with open(p, "rb") as f:
                head = f.read(24)
            w = int.from_bytes(head[16:20], "big") // 2
            h = int.from_bytes(head[20:24], "big") // 2
            if x + w > 1600:
                x, y, row_h = 0, y + row_h + 10, 0
            parts.append(image(p, x, y, w, h))
            x += w + 10
            row_h = max(row_h, h)
    if parts:
        with open(os.path.join(out_dir, "sheet_ui.svg"), "w") as f:
            f.write(svg_doc(1600, y + row_h, parts))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
