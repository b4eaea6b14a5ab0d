#!/usr/bin/env python3
"""Checks that no layer picture is cut by its rectangle: the outer rows and columns must be
transparent, except the bottom edge of bodies and outfits, which the canvas cuts on purpose.

    python3 pngcheck.py     (run by scripts/render-art)
"""
import json
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BOOK = os.path.normpath(os.path.join(HERE, "..", ".."))


def read_rgba(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace:
                raise ValueError(f"{path}: expected 8-bit RGBA, not interlaced")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows


def touching_edges(w, h, rows):
    edges = set()
    if any(rows[0][3::4]):
        edges.add("top")
    if any(rows[-1][3::4]):
        edges.add("bottom")
    if any(r[3] for r in rows):
        edges.add("left")
    if any(r[-1] for r in rows):
        edges.add("right")
    return edges


def main():
    with open(os.path.join(BOOK, "art", "layout.json")) as f:
        layout = json.load(f)
    bad = 0
    for owner, c in layout["characters"].items():
        for e in c["layers"]:
            w, h, rows = read_rgba(os.path.join(BOOK, e["file"]))
            if [w, h] != e["size"]:
                print(f"pngcheck: {e['file']} is {w}x{h}, layout says {e['size']}")
                bad += 1
            allowed = {"bottom"} if e["kind"] in ("body", "outfit") else set()
            cut = touching_edges(w, h, rows) - allowed
            if cut:
                print(f"pngcheck: {e['file']} is cut at its {', '.join(sorted(cut))} edge")
                bad += 1
    if bad:
        sys.exit(1)
    print("pngcheck: every layer fits its rectangle")


if __name__ == "__main__":
    main()
