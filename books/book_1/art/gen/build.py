#!/usr/bin/env python3
"""Writes every SVG source of the demo art and books/book_1/art/layout.json.

Run through scripts/render-art, which then renders the SVGs to PNG.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
BOOK = os.path.normpath(os.path.join(HERE, "..", ".."))
ROOT = os.path.normpath(os.path.join(BOOK, "..", ".."))

import characters  # noqa: E402
import backgrounds  # noqa: E402
import choices  # noqa: E402
import covers  # noqa: E402


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def build_characters():
    layout = {
        "about": "Layers of every demo character. Canvas 800x1200 px, 100 px per world unit; offset is the top-left "
                 "corner of the picture in the canvas (y down); center_from_pivot is the picture centre relative to "
                 "the canvas bottom centre (y up). Layers are drawn in ascending order; every picture of one slot "
                 "has the same size and offset.",
        "canvas": {"width": characters.CANVAS[0], "height": characters.CANVAS[1], "pivot": "bottom-centre",
                   "pixels_per_unit": 100},
        "emotions": {str(k): v for k, v in characters.faces.EMOTIONS.items()},
        "char_bg": {"0": "no picture (the character stands free)", "1": "soft card in the character's colour",
                    "2": "gold premium card", "3": "rose card with hearts"},
        "characters": {},
    }
    for owner, layers in characters.all_characters().items():
        entries = []
        for layer in layers:
            rel = f"characters/{owner}/{layer.name}"
            write(os.path.join(BOOK, "art", "svg", rel + ".svg"), layer.svg())
            entries.append(characters.layout_entry(layer, f"images/{rel}.png"))
        layout["characters"][owner] = {"layers": entries}
    write(os.path.join(BOOK, "art", "layout.json"), json.dumps(layout, indent=1) + "\n")


def build_backgrounds():
    for name in backgrounds.BACKGROUNDS:
        write(os.path.join(BOOK, "art", "svg", "backgrounds", name + ".svg"), backgrounds.background_svg(name))


def build_choices():
    for name in choices.CHOICES:
        write(os.path.join(BOOK, "art", "svg", "choices", name + ".svg"), choices.choice_svg(name))


def build_covers():
    for name, (book, kind) in covers.names().items():
        write(os.path.join(ROOT, "assets", "art-sources", "covers", name + ".svg"), covers.picture_svg(book, kind))


def main():
    build_characters()
    build_backgrounds()
    build_choices()
    build_covers()


if __name__ == "__main__":
    main()
