"""The six story backgrounds, 1024x1024 px (100 px per world unit).

At zoom 1 on a portrait phone the camera shows the middle ~576 px column, so what matters
in a scene stays near x = 512; the sides are there for camera pans.
"""
import math
import random
from svgdoc import Doc, path, rect, circle, ellipse, group, polygon, fmt
from bodies import darker, lighter

W = H = 1024


def sky(doc, stops, h=H):
    return rect(0, 0, W, h, fill=doc.linear(stops, 0, 0, 0, 1))


def glow(doc, cx, cy, r, colour, a=0.6):
    return circle(cx, cy, r, fill=doc.radial([(0, colour, a), (1, colour, 0)]))


def planks(y0, y1, vx, vy, colour, n=14):
    """Floor boards converging on a vanishing point."""
    parts = [rect(0, y0, W, y1 - y0, fill=colour)]
    for k in range(n + 1):
        x = -400 + k * (W + 800) / n
        # start each board line where it meets the back of the floor, not at the vanishing point
        t = (y0 - vy) / (y1 - vy)
        xs = vx + (x - vx) * t
        parts.append(path(f"M {fmt(xs)} {fmt(y0)} L {fmt(x)} {y1}", stroke=darker(colour, 0.8), stroke_width=2, opacity=0.5))
    y = y0
    gap = 14
    while y < y1:
        parts.append(path(f"M 0 {fmt(y)} L {W} {fmt(y)}", stroke=darker(colour, 0.85), stroke_width=1.5, opacity=0.35))
        y += gap
        gap *= 1.25
    return parts


def lit_windows(rng, x0, y0, x1, y1, cols, rows, lit=0.55, on="#ffd98a", off=None, pad=0.25):
    parts = []
    cw = (x1 - x0) / cols
    rh = (y1 - y0) / rows
    for r in range(rows):
        for c in range(cols):
            if rng.random() < lit:
                colour = on
            elif off:
                colour = off
            else:
                continue
            parts.append(rect(x0 + c * cw + cw * pad / 2, y0 + r * rh + rh * pad / 2, cw * (1 - pad), rh * (1 - pad), fill=colour))
    return parts


def plant(x, y, s=1.0, pot="#c8734a", leaf="#4f9a5a"):
    parts = []
    for k in range(9):
        a = math.radians(-160 + k * 17.5)
        lx, ly = x + math.cos(a) * 70 * s, y - 40 * s + math.sin(a) * 80 * s
        parts.append(path(f"M {fmt(x)} {fmt(y - 20 * s)} Q {fmt((x + lx) / 2 + 10 * s)} {fmt((y + ly) / 2 - 20 * s)} {fmt(lx)} {fmt(ly)} "
                          f"Q {fmt((x + lx) / 2 - 10 * s)} {fmt((y + ly) / 2 + 6 * s)} {fmt(x)} {fmt(y - 20 * s)} Z",
                          fill=leaf if k % 2 else darker(leaf, 0.8), stroke=darker(leaf, 0.6), stroke_width=1.5))
    parts.append(path(f"M {fmt(x - 34 * s)} {fmt(y - 24 * s)} L {fmt(x + 34 * s)} {fmt(y - 24 * s)} L {fmt(x + 26 * s)} {fmt(y + 30 * s)} L {fmt(x - 26 * s)} {fmt(y + 30 * s)} Z",
                      fill=pot, stroke=darker(pot, 0.6), stroke_width=2))
    parts.append(rect(x - 38 * s, y - 30 * s, 76 * s, 12 * s, rx=3, fill=lighter(pot, 0.1), stroke=darker(pot, 0.6), stroke_width=2))
    return group(parts)


def pendant_lamp(doc, x, y, colour="#2f3a40"):
    return group([
        path(f"M {x} 0 L {x} {y - 30}", stroke="#333", stroke_width=3),
        glow(doc, x, y + 40, 170, "#ffd27a", 0.45),
        path(f"M {x - 42} {y + 12} C {x - 40} {y - 30} {x + 40} {y - 30} {x + 42} {y + 12} Z", fill=colour, stroke=darker(colour, 0.6), stroke_width=2),
        ellipse(x, y + 14, 18, 7, fill="#fff4cc"),
    ])


# ---------- scenes ----------

def cafe(doc):
    rng = random.Random(1)
    p = [rect(0, 0, W, 700, fill=doc.linear([(0, "#f4e6cc"), (1, "#e4cba4")], 0, 0, 0, 1))]
    # window on the left with the street outside
    outside = [rect(40, 110, 400, 430, fill=doc.linear([(0, "#9fd0ee"), (1, "#e6f4fb")], 0, 0, 0, 1))]
    for k, (bx, bw, bh, col) in enumerate([(40, 120, 300, "#d9a58a"), (160, 110, 360, "#c9cfd8"), (270, 90, 260, "#e8c27a"), (360, 90, 330, "#b7a3c8")]):
        outside.append(rect(bx, 540 - bh, bw, bh, fill=col, stroke=darker(col, 0.8), stroke_width=2))
        outside += lit_windows(rng, bx + 8, 560 - bh, bx + bw - 8, 520, 3, int(bh / 50), 0.9, on=lighter(col, 0.55), pad=0.4)
    outside.append(rect(40, 470, 400, 70, fill="#a9b0b6"))
    p.append(group(outside, clip_path=doc.clip(rect(40, 110, 400, 430))))
    p.append(rect(40, 110, 400, 430, fill="#ffffff", opacity=0.12))
    p.append(path("M 80 140 L 200 140 L 90 300 Z", fill="#ffffff", opacity=0.25))
    p.append(rect(40, 110, 400, 430, fill="none", stroke="#6b4a32", stroke_width=18))
    p.append(path("M 240 110 L 240 540 M 40 300 L 440 300", stroke="#6b4a32", stroke_width=10))
    p.append(rect(24, 536, 432, 22, fill="#7a553a"))
    # striped awning seen from inside
    # shelves and menu board on the right
    p.append(rect(560, 120, 400, 170, rx=10, fill="#2d3a36", stroke="#6b4a32", stroke_width=12))
    for k in range(5):
        y = 160 + k * 26
        p.append(path(f"M 590 {y} L {700 + rng.randint(0, 60)} {y}", stroke="#f4f1e8", stroke_width=5, stroke_linecap="round", opacity=0.8))
        p.append(path(f"M 800 {y} L {840 + rng.randint(0, 60)} {y}", stroke="#f4f1e8", stroke_width=5, stroke_linecap="round", opacity=0.8))
    p.append(circle(770, 205, 26, fill="none", stroke="#f4c16a", stroke_width=4))
    for sy in (340, 440):
        p.append(rect(560, sy, 400, 14, fill="#8a5e3c"))
        x = 574
        while x < 940:
            kind = rng.randint(0, 2)
            if kind == 0:
                c = rng.choice(["#e8e0d0", "#7fb7c9", "#e9a0a0", "#f2d08a"])
                p.append(path(f"M {x} {sy - 34} L {x + 30} {sy - 34} L {x + 26} {sy} L {x + 4} {sy} Z", fill=c, stroke=darker(c, 0.7), stroke_width=2))
                p.append(path(f"M {x + 30} {sy - 26} q 12 4 0 16", fill="none", stroke=darker(c, 0.7), stroke_width=3))
                x += 48
            elif kind == 1:
                c = rng.choice(["#c9854a", "#8a5a3a", "#d9b36a"])
                p.append(rect(x, sy - 58, 34, 58, rx=6, fill="#f2efe8", opacity=0.7, stroke="#b8b0a0", stroke_width=2))
                p.append(rect(x + 3, sy - 36, 28, 34, rx=4, fill=c))
                p.append(rect(x - 2, sy - 64, 38, 10, rx=3, fill="#5a4030"))
                x += 50
            else:
                p.append(plant(x + 22, sy - 28, 0.35, "#e9e0d0", "#5fa86a"))
                x += 52
    # wainscot and floor
    p.append(rect(0, 600, W, 100, fill="#8a5e3c"))
    for x in range(0, W, 64):
        p.append(rect(x + 8, 612, 48, 76, rx=4, fill="none", stroke="#6b4a32", stroke_width=3))
    p += planks(700, H, 512, 420, "#b07a4e", 16)
    p.append(rect(0, 700, W, 324, fill=doc.linear([(0, "#000000", 0.25), (0.4, "#000000", 0)], 0, 0, 0, 1)))
    # an upright piano against the wall, under the window's right half (Leo's corner)
    p.append(upright_piano(doc, 300, 470))
    # counter
    p.append(rect(540, 560, 484, 40, fill="#e8dcc8", stroke="#8a7a60", stroke_width=3))
    p.append(rect(560, 600, 464, 230, fill=doc.linear([(0, "#7a5236"), (1, "#5a3a26")], 0, 0, 0, 1)))
    for x in range(580, 1024, 110):
        p.append(rect(x, 620, 90, 190, rx=6, fill="none", stroke="#4a2e1e", stroke_width=4))
    # espresso machine
    p.append(rect(760, 450, 170, 112, rx=10, fill=doc.linear([(0, "#e8ecef"), (1, "#9aa4ac")], 0, 0, 1, 0), stroke="#5a646c", stroke_width=3))
    p.append(rect(780, 470, 130, 30, rx=6, fill="#3a4248"))
    for x in (800, 850):
        p.append(rect(x, 500, 16, 30, fill="#5a646c"))
        p.append(rect(x - 6, 540, 28, 20, rx=3, fill="#f2efe8", stroke="#b8b0a0", stroke_width=2))
    p.append(path("M 640 560 C 640 530 700 530 700 560 Z", fill="#f2d08a", stroke="#a88a4a", stroke_width=2))
    p.append(rect(600, 500, 26, 60, rx=4, fill="#f2efe8", stroke="#b8b0a0", stroke_width=2))
    p.append(rect(630, 512, 26, 48, rx=4, fill="#7fb7c9", stroke="#4a7a8a", stroke_width=2))
    # pendant lamps
    for x, y in ((280, 120), (512, 90), (744, 120)):
        p.append(pendant_lamp(doc, x, y))
    # a table with two chairs in the front
    p.append(ellipse(330, 905, 150, 34, fill="#000000", opacity=0.2))
    p.append(rect(322, 780, 16, 120, fill="#3a3a3a"))
    p.append(ellipse(330, 780, 130, 28, fill="#f0e6d6", stroke="#9a8a70", stroke_width=3))
    p.append(path("M 300 760 L 306 776 L 324 776 L 330 760 Z", fill="#ffffff", stroke="#aaa", stroke_width=2))
    p.append(ellipse(315, 760, 15, 4, fill="#7a4a2a"))
    # two bentwood chairs, seen from the side of the table
    for cx, side in ((160, -1), (500, 1)):
        wood = "#7a4a2a"
        p.append(ellipse(cx, 935, 70, 10, fill="#000000", opacity=0.18))
        p.append(path(f"M {cx - 46} 760 L {cx - 54} 932 M {cx + 46} 760 L {cx + 54} 932 M {cx - 30} 762 L {cx - 26} 920 M {cx + 30} 762 L {cx + 26} 920",
                      stroke=wood, stroke_width=8, stroke_linecap="round"))
        p.append(path(f"M {cx - 50} 860 L {cx + 50} 860", stroke=wood, stroke_width=5))
        bx = cx + side * 44
        p.append(path(f"M {bx} 760 L {bx} 600 C {bx} 570 {bx - side * 30} 566 {bx - side * 40} 590", fill="none", stroke=wood, stroke_width=9, stroke_linecap="round"))
        for k in range(3):
            p.append(path(f"M {bx - side * (8 + k * 9)} 600 L {bx - side * (8 + k * 9)} 752", stroke=wood, stroke_width=4))
        p.append(path(f"M {cx - 58} 748 C {cx - 58} 738 {cx + 58} 738 {cx + 58} 748 L {cx + 54} 766 L {cx - 54} 766 Z", fill="#c0553a", stroke="#7a3020", stroke_width=2.5))
    p.append(rect(0, 0, W, H, fill=doc.radial([(0.6, "#000000", 0), (1, "#3a2010", 0.35)], 0.5, 0.45, 0.75)))
    return p


def upright_piano(doc, x, y, w=220, h=230):
    """An upright piano seen from the front: case, lid, music desk with a sheet, keys, legs."""
    wood, dark = "#4a2a1c", "#2e1a10"
    p = [ellipse(x + w / 2, y + h + 4, w * 0.6, 12, fill="#000000", opacity=0.22)]
    p.append(rect(x, y, w, h, rx=6, fill=doc.linear([(0, "#5a3424"), (1, "#3a2016")], 0, 0, 0, 1), stroke=dark, stroke_width=3))
    p.append(rect(x - 8, y - 10, w + 16, 16, rx=4, fill=wood, stroke=dark, stroke_width=3))
    p.append(rect(x + 16, y + 18, w - 32, 64, rx=4, fill="#3a2016", stroke=dark, stroke_width=2))
    # a sheet of music on the desk
    p.append(rect(x + w / 2 - 34, y + 24, 68, 52, fill="#f6f1e4", stroke="#b8ad94", stroke_width=1.5))
    for k in range(4):
        ly = y + 34 + k * 10
        p.append(path(f"M {x + w / 2 - 28} {ly} L {x + w / 2 + 28} {ly}", stroke="#8a8070", stroke_width=1.2))
    # keyboard: white keys with black ones between
    ky = y + 104
    p.append(rect(x - 4, ky, w + 8, 30, fill="#fbfaf5", stroke=dark, stroke_width=2.5))
    keys = 22
    kw = (w + 8) / keys
    for k in range(1, keys):
        kx = x - 4 + k * kw
        p.append(path(f"M {kx:.1f} {ky} L {kx:.1f} {ky + 30}", stroke="#c8c2b4", stroke_width=1.2))
        if k % 7 not in (3, 0):
            p.append(rect(kx - kw * 0.3, ky, kw * 0.6, 18, fill="#1a1a1a"))
    p.append(rect(x - 6, ky + 30, w + 12, 10, fill=wood, stroke=dark, stroke_width=2))
    # lower panel and legs
    p.append(rect(x + 14, ky + 52, w - 28, h - 104 - 60, rx=4, fill="none", stroke=dark, stroke_width=3))
    for lx in (x + 6, x + w - 20):
        p.append(rect(lx, ky + 40, 14, h - 104 - 40, fill=wood, stroke=dark, stroke_width=2))
    p.append(ellipse(x + w / 2 - 14, y + h - 6, 6, 3, fill="#d9b36a"))
    p.append(ellipse(x + w / 2 + 14, y + h - 6, 6, 3, fill="#d9b36a"))
    return group(p)


def street_dusk(doc):
    rng = random.Random(2)
    vx, vy = 512, 640
    p = [sky(doc, [(0, "#2a2d63"), (0.35, "#6a4a8e"), (0.58, "#e0708a"), (0.7, "#f7a35c"), (0.8, "#ffd27a")], 700)]
    p.append(glow(doc, 512, 640, 300, "#ffe0a0", 0.7))
    p.append(circle(512, 630, 60, fill="#fff0c0", opacity=0.9))
    for _ in range(4):
        cx, cy = rng.uniform(100, 900), rng.uniform(120, 380)
        p.append(ellipse(cx, cy, rng.uniform(90, 160), rng.uniform(10, 18), fill="#f7b0a0", opacity=0.35))
    # distant skyline
    x = 300
    while x < 730:
        w, h = rng.randint(24, 50), rng.randint(40, 170)
        p.append(rect(x, vy - h, w, h, fill="#6a4a7a"))
        x += w - 4
    # building rows on both sides, in perspective
    for side in (-1, 1):
        for k in range(7):
            t0, t1 = k / 7, (k + 1) / 7
            d0, d1 = 1 - t0 ** 0.7, 1 - t1 ** 0.7
            xa = vx + side * (60 + 470 * d0)
            xb = vx + side * (60 + 470 * d1)
            top_a = vy - (60 + 560 * d0) * (0.7 + 0.6 * rng.random())
            top_b = vy - (60 + 560 * d1) * 0.9
            bottom_a = vy + 390 * d0
            bottom_b = vy + 390 * d1
            col = rng.choice(["#4a3a5e", "#5a3e58", "#3e3a5a", "#5e4a5a"])
            p.append(polygon([(xa, top_a), (xb, top_b), (xb, bottom_b), (xa, bottom_a)], fill=col, stroke=darker(col, 0.7), stroke_width=2))
            # windows
            for r in range(6):
                for c in range(2):
                    if rng.random() < 0.6:
                        u0, u1 = 0.15 + c * 0.4, 0.45 + c * 0.4
                        yy = 0.12 + r * 0.13
                        pts = []
                        for u, v in ((u0, yy), (u1, yy), (u1, yy + 0.07), (u0, yy + 0.07)):
                            x_ = xa + (xb - xa) * u
                            top = top_a + (top_b - top_a) * u
                            bot = bottom_a + (bottom_b - bottom_a) * u
                            pts.append((x_, top + (bot - top) * v * 0.85))
                        p.append(polygon(pts, fill=rng.choice(["#ffd98a", "#ffc46a", "#ffe8b0"]), opacity=0.9))
    # road and sidewalks
    p.append(polygon([(vx - 50, vy), (vx + 50, vy), (W + 300, H), (-300, H)], fill="#4a4452"))
    p.append(polygon([(vx - 50, vy), (vx - 62, vy), (-420, H), (-300, H)], fill="#7a6a7a"))
    p.append(polygon([(vx + 50, vy), (vx + 62, vy), (W + 420, H), (W + 300, H)], fill="#7a6a7a"))
    p.append(polygon([(vx - 62, vy), (vx - 75, vy), (-600, H), (-420, H)], fill="#8a7a86"))
    p.append(polygon([(vx + 62, vy), (vx + 75, vy), (W + 600, H), (W + 420, H)], fill="#8a7a86"))
    for k in range(7):
        t0 = (k / 7) ** 1.6
        t1 = t0 + 0.04 + 0.05 * t0
        y0, y1 = vy + (H - vy) * t0, vy + (H - vy) * t1
        w0, w1 = 2 + 16 * t0, 2 + 16 * t1
        p.append(polygon([(vx - w0 / 2, y0), (vx + w0 / 2, y0), (vx + w1 / 2, y1), (vx - w1 / 2, y1)], fill="#f4d080", opacity=0.8))
    # glow on the road
    p.append(ellipse(512, 780, 300, 90, fill=doc.radial([(0, "#ffb070", 0.35), (1, "#ffb070", 0)])))
    # street lamps
    for side in (-1, 1):
        for k in range(4):
            d = 1 - (k / 4) ** 0.8
            x = vx + side * (90 + 380 * d)
            base = vy + 330 * d
            hgt = 60 + 420 * d
            p.append(glow(doc, x - side * 20 * d, base - hgt, 40 + 100 * d, "#ffd27a", 0.6))
            p.append(path(f"M {fmt(x)} {fmt(base)} L {fmt(x)} {fmt(base - hgt)} Q {fmt(x)} {fmt(base - hgt - 14 * d)} {fmt(x - side * 26 * d)} {fmt(base - hgt - 8 * d)}",
                          fill="none", stroke="#2a2236", stroke_width=max(2, 8 * d)))
            p.append(circle(x - side * 26 * d, base - hgt - 2 * d, max(3, 12 * d), fill="#fff2c0"))
    # trees in planters on the pavement
    for x, y, s in ((120, 760, 1.2), (900, 760, 1.2), (300, 690, 0.6), (724, 690, 0.6)):
        p.append(rect(x - 4 * s, y - 120 * s, 8 * s, 120 * s, fill="#3a2a2a"))
        for cx, cy, r in ((0, -150, 60), (-40, -120, 45), (40, -120, 45), (0, -200, 40)):
            p.append(circle(x + cx * s, y + cy * s, r * s, fill="#4a3a5a", opacity=0.95))
            p.append(circle(x + cx * s - 12 * s, y + cy * s - 14 * s, r * s * 0.5, fill="#6a5a7a", opacity=0.5))
    return p


def apartment(doc):
    rng = random.Random(3)
    p = [rect(0, 0, W, 720, fill=doc.linear([(0, "#d8e6de"), (1, "#bcd2c6")], 0, 0, 0, 1))]
    # window with the evening city
    wx, wy, ww, wh = 330, 110, 460, 420
    p.append(rect(wx, wy, ww, wh, fill=doc.linear([(0, "#34407a"), (0.6, "#8a6aa0"), (1, "#f2a07a")], 0, 0, 0, 1)))
    x = wx
    while x < wx + ww:
        w, h = rng.randint(40, 80), rng.randint(90, 300)
        col = rng.choice(["#2e2f55", "#3a3564", "#2a2a48"])
        p.append(rect(x, wy + wh - h, w, h, fill=col))
        p += lit_windows(rng, x + 6, wy + wh - h + 10, x + w - 6, wy + wh - 6, 3, max(1, h // 24), 0.45, pad=0.45)
        x += w
    p.append(rect(wx, wy, ww, wh, fill="none", stroke="#f6f2ea", stroke_width=20))
    p.append(path(f"M {wx + ww / 2} {wy} L {wx + ww / 2} {wy + wh} M {wx} {wy + 150} L {wx + ww} {wy + 150}", stroke="#f6f2ea", stroke_width=10))
    p.append(rect(wx - 30, wy + wh, ww + 60, 20, fill="#f6f2ea", stroke="#c8c0b0", stroke_width=2))
    # curtains
    for side in (-1, 1):
        cx = wx - 30 if side < 0 else wx + ww + 30
        d = (f"M {cx - side * 0} 80 L {cx + side * 110} 80 C {cx + side * 70} 300 {cx + side * 120} 500 {cx + side * 80} 700 "
             f"L {cx - side * 40} 700 C {cx - side * 20} 480 {cx - side * 50} 300 {cx - side * 30} 80 Z")
        p.append(path(d, fill=doc.linear([(0, "#e98a6a"), (1, "#c0553a")], 0, 0, 1, 0), stroke="#8a3a2a", stroke_width=3))
        for k in range(3):
            p.append(path(f"M {cx + side * (10 + k * 28)} 90 C {cx + side * (0 + k * 30)} 300 {cx + side * (30 + k * 30)} 500 {cx + side * (10 + k * 24)} 690",
                          fill="none", stroke="#a8452e", stroke_width=3, opacity=0.6))
    p.append(rect(240, 70, 640, 14, rx=6, fill="#6a4a32"))
    # framed pictures
    for x, y, w, h, c in ((90, 200, 150, 110, "#f2c14e"), (110, 340, 110, 140, "#6ab0c8")):
        p.append(rect(x, y, w, h, fill="#ffffff", stroke="#5a4030", stroke_width=8))
        p.append(circle(x + w * 0.4, y + h * 0.45, min(w, h) * 0.25, fill=c))
        p.append(path(f"M {x + 10} {y + h - 12} L {x + w * 0.5} {y + h * 0.55} L {x + w - 10} {y + h - 12} Z", fill=darker(c, 0.7), opacity=0.8))
    # bookshelf on the right
    p.append(rect(870, 240, 154, 480, fill="#8a5e3c", stroke="#5a3a26", stroke_width=4))
    for sy in (330, 440, 550, 660):
        p.append(rect(870, sy, 154, 12, fill="#5a3a26"))
        x = 880
        while x < 1014:
            w = rng.randint(12, 22)
            h = rng.randint(60, 92)
            c = rng.choice(["#c0553a", "#4a7aa8", "#f2c14e", "#6aa86a", "#8a5aa0", "#e8e0d0"])
            p.append(rect(x, sy - h, w, h, fill=c, stroke=darker(c, 0.6), stroke_width=1.5))
            x += w + 2
    # floor, rug, sofa, table, lamp
    p += planks(720, H, 512, 500, "#c89a6a", 18)
    p.append(ellipse(512, 900, 420, 100, fill="#e8d8c0", stroke="#c8b090", stroke_width=4))
    p.append(ellipse(512, 900, 360, 78, fill="none", stroke="#c0553a", stroke_width=6, stroke_dasharray="18 12"))
    sofa = "#4a6a9a"
    p.append(ellipse(512, 800, 330, 26, fill="#000000", opacity=0.18))
    p.append(rect(220, 560, 584, 150, rx=40, fill=doc.linear([(0, lighter(sofa, 0.15)), (1, darker(sofa, 0.8))], 0, 0, 0, 1), stroke=darker(sofa, 0.6), stroke_width=4))
    p.append(rect(240, 660, 544, 110, rx=24, fill=sofa, stroke=darker(sofa, 0.6), stroke_width=4))
    for x in (250, 512):
        p.append(rect(x, 650, 262, 60, rx=20, fill=lighter(sofa, 0.1), stroke=darker(sofa, 0.6), stroke_width=3))
    for x in (200, 764):
        p.append(rect(x, 610, 60, 170, rx=28, fill=darker(sofa, 0.9), stroke=darker(sofa, 0.6), stroke_width=4))
    for x, c in ((300, "#f2c14e"), (690, "#e98a6a")):
        p.append(path(f"M {x - 50} 600 Q {x} 580 {x + 50} 600 Q {x + 60} 640 {x + 50} 670 Q {x} 684 {x - 50} 670 Q {x - 60} 640 {x - 50} 600 Z",
                      fill=c, stroke=darker(c, 0.6), stroke_width=3))
    p.append(rect(400, 800, 224, 20, rx=8, fill="#7a5236", stroke="#4a2e1e", stroke_width=3))
    p.append(path("M 420 820 L 414 880 M 604 820 L 610 880", stroke="#4a2e1e", stroke_width=8, stroke_linecap="round"))
    p.append(path("M 470 780 L 474 800 L 496 800 L 500 780 Z", fill="#ffffff", stroke="#aaa", stroke_width=2))
    p.append(rect(530, 786, 70, 14, fill="#4a7aa8"))
    p.append(rect(536, 774, 60, 12, fill="#f2c14e"))
    p.append(glow(doc, 140, 470, 220, "#ffd890", 0.55))
    p.append(path("M 140 520 L 140 840 M 100 850 L 180 850", stroke="#3a3a3a", stroke_width=8, stroke_linecap="round"))
    p.append(path("M 90 520 L 190 520 L 164 430 L 116 430 Z", fill="#f6e6c0", stroke="#b8a070", stroke_width=3))
    p.append(plant(60, 860, 1.1))
    p.append(rect(0, 0, W, H, fill=doc.radial([(0.55, "#000000", 0), (1, "#1a2030", 0.3)], 0.5, 0.45, 0.75)))
    return p


def park(doc):
    rng = random.Random(4)
    p = [sky(doc, [(0, "#6ab4ea"), (0.55, "#bfe2f6"), (0.62, "#e8f4f8")], 640)]
    for cx, cy, s in ((220, 150, 1.0), (700, 110, 1.3), (920, 250, 0.8)):
        for dx, dy, r in ((0, 0, 40), (40, -16, 50), (90, 0, 38), (45, 14, 42)):
            p.append(circle(cx + dx * s, cy + dy * s, r * s, fill="#ffffff", opacity=0.92))
    # distant tree line in layers
    for layer, (y, col) in enumerate(((560, "#8ac0a0"), (600, "#6aa87a"), (640, "#4f9a5a"))):
        d = f"M 0 {y + 40}"
        x = 0
        while x <= W:
            r = rng.randint(30, 60)
            d += f" Q {x + r / 2} {y - r - rng.randint(0, 30)} {x + r} {y}"
            x += r
        d += f" L {W} {H} L 0 {H} Z"
        p.append(path(d, fill=col))
    p.append(rect(0, 660, W, 364, fill=doc.linear([(0, "#7cc46a"), (1, "#4e9a48")], 0, 0, 0, 1)))
    # pond on the right
    p.append(ellipse(800, 760, 230, 60, fill=doc.linear([(0, "#7ac8ea"), (1, "#3a8ac0")], 0, 0, 0, 1), stroke="#5a8a4a", stroke_width=6))
    p.append(path("M 660 750 L 760 750 M 820 770 L 900 770 M 700 790 L 740 790", stroke="#ffffff", stroke_width=4, opacity=0.6, stroke_linecap="round"))
    # winding path
    p.append(path("M 470 660 C 520 700 380 760 400 830 C 420 900 620 940 600 1024 L 300 1024 C 320 940 200 900 220 830 C 240 750 420 700 450 660 Z",
                  fill="#e8d4a8", stroke="#c8b080", stroke_width=3))
    # flowers in the grass
    for _ in range(80):
        x, y = rng.uniform(0, W), rng.uniform(690, 1020)
        if 200 < x < 620 and y > 800:
            continue
        c = rng.choice(["#ffffff", "#f7a8c0", "#ffd45a", "#c9a0f0"])
        p.append(circle(x, y, rng.uniform(3, 6) * (y - 600) / 400, fill=c))
    for _ in range(60):
        x, y = rng.uniform(0, W), rng.uniform(680, 1020)
        p.append(path(f"M {fmt(x)} {fmt(y)} l -4 -12 M {fmt(x)} {fmt(y)} l 4 -12", stroke="#3e8a3a", stroke_width=2, opacity=0.6))
    # bench
    bx, by = 470, 720
    p.append(ellipse(bx + 110, by + 120, 140, 14, fill="#000000", opacity=0.18))
    for dy in (0, 22):
        p.append(rect(bx, by + dy, 220, 16, rx=4, fill="#a86a3a", stroke="#6a3e1e", stroke_width=2))
    for dy in (56, 72):
        p.append(rect(bx - 8, by + dy, 236, 14, rx=4, fill="#b87a4a", stroke="#6a3e1e", stroke_width=2))
    p.append(path(f"M {bx + 20} {by + 40} L {bx + 14} {by + 124} M {bx + 200} {by + 40} L {bx + 206} {by + 124} M {bx + 20} {by - 6} L {bx + 20} {by + 60} M {bx + 200} {by - 6} L {bx + 200} {by + 60}",
                  stroke="#333", stroke_width=7, stroke_linecap="round"))
    # a lamp post
    p.append(path("M 700 560 L 700 760", stroke="#2a3a3a", stroke_width=8))
    p.append(path("M 684 540 L 716 540 L 710 566 L 690 566 Z", fill="#2a3a3a"))
    p.append(rect(692, 544, 16, 18, fill="#fff2c0"))
    # big tree on the left
    p.append(path("M 120 1024 C 140 900 150 760 130 620 L 190 620 C 180 760 200 900 240 1024 Z", fill="#7a5a3a", stroke="#4a3420", stroke_width=3))
    p.append(path("M 160 700 C 200 660 250 640 290 630", fill="none", stroke="#7a5a3a", stroke_width=16, stroke_linecap="round"))
    for cx, cy, r in ((160, 460, 150), (40, 520, 110), (290, 540, 110), (120, 330, 110), (260, 400, 100), (0, 400, 110)):
        p.append(circle(cx, cy, r, fill="#3f8a48"))
    for cx, cy, r in ((140, 420, 90), (250, 380, 60), (60, 470, 60), (110, 300, 60)):
        p.append(circle(cx - 20, cy - 20, r, fill="#5aa85a", opacity=0.8))
    p.append(path("M 0 1024 L 0 940 C 200 900 300 960 420 1024 Z", fill="#000000", opacity=0.08))
    return p


def office(doc):
    rng = random.Random(5)
    p = [rect(0, 0, W, H, fill="#e8ecef")]
    # ceiling
    p.append(polygon([(0, 0), (W, 0), (W, 90), (0, 90)], fill="#f6f7f8"))
    for x in (180, 440, 700):
        p.append(rect(x, 30, 140, 30, rx=4, fill="#ffffff", stroke="#d0d4d8", stroke_width=2))
    # window wall with the skyline
    p.append(rect(0, 90, W, 520, fill=doc.linear([(0, "#8ec4ea"), (1, "#d8eef8")], 0, 0, 0, 1)))
    x = -10
    while x < W:
        w, h = rng.randint(50, 110), rng.randint(150, 420)
        col = rng.choice(["#9aaec0", "#a8b8c8", "#8a9eb2", "#b4c2d0"])
        p.append(rect(x, 610 - h, w, h, fill=col))
        p += lit_windows(rng, x + 6, 620 - h, x + w - 6, 600, 4, h // 22, 0.8, on=lighter(col, 0.35), pad=0.35)
        x += w + rng.randint(-10, 10)
    p.append(rect(0, 90, W, 520, fill="#ffffff", opacity=0.15))
    for x in range(0, W + 1, 205):
        p.append(rect(x - 6, 90, 12, 520, fill="#5a646c"))
    p.append(rect(0, 600, W, 14, fill="#5a646c"))
    p.append(path("M 60 120 L 170 120 L 70 300 Z M 470 120 L 520 120 L 420 260 Z", fill="#ffffff", opacity=0.25))
    # floor
    p.append(rect(0, 614, W, 410, fill=doc.linear([(0, "#b8bec4"), (1, "#8a949c")], 0, 0, 0, 1)))
    for k in range(12):
        x = -300 + k * 150
        p.append(path(f"M 512 560 L {x} {H}", stroke="#7a848c", stroke_width=1.5, opacity=0.4))
    # desks with monitors
    def desk(x, y, s):
        parts = [ellipse(x, y + 150 * s, 190 * s, 18 * s, fill="#000000", opacity=0.15),
                 rect(x - 180 * s, y, 360 * s, 22 * s, rx=4, fill="#f4f4f2", stroke="#9aa0a6", stroke_width=2),
                 rect(x - 170 * s, y + 22 * s, 20 * s, 130 * s, fill="#6a7278"),
                 rect(x + 150 * s, y + 22 * s, 20 * s, 130 * s, fill="#6a7278"),
                 rect(x - 100 * s, y - 130 * s, 200 * s, 120 * s, rx=6, fill="#2a3038", stroke="#1a1e24", stroke_width=3),
                 rect(x - 90 * s, y - 120 * s, 180 * s, 100 * s, rx=3, fill=doc.linear([(0, "#5a8ac8"), (1, "#9ac8e8")], 0, 0, 1, 1)),
                 rect(x - 10 * s, y - 10 * s, 20 * s, 12 * s, fill="#3a4048"),
                 rect(x - 70 * s, y + 4 * s, 140 * s, 12 * s, rx=3, fill="#d0d4d8", stroke="#9aa0a6", stroke_width=1.5),
                 rect(x + 110 * s, y - 30 * s, 30 * s, 32 * s, rx=4, fill="#e98a6a")]
        for k in range(4):
            parts.append(rect(x - 80 * s, y - 110 * s + k * 18 * s, (60 + (k * 37) % 90) * s, 8 * s, fill="#ffffff", opacity=0.7))
        return group(parts)
    p.append(desk(250, 700, 0.7))
    p.append(desk(780, 700, 0.7))
    p.append(desk(512, 820, 1.0))
    # chair in front of the middle desk
    p.append(path("M 452 930 C 452 880 572 880 572 930 L 572 1024 L 452 1024 Z", fill="#2f3d66", stroke="#1a2440", stroke_width=3))
    p.append(plant(70, 760, 1.3, "#f4f4f2", "#4f9a5a"))
    p.append(plant(960, 760, 1.3, "#f4f4f2", "#4f9a5a"))
    # glass partition edge
    p.append(rect(930, 90, 94, 934, fill="#bfe0f0", opacity=0.25))
    p.append(rect(926, 90, 8, 934, fill="#9aa8b0"))
    return p


def rooftop_night(doc):
    rng = random.Random(6)
    p = [sky(doc, [(0, "#0a0e2a"), (0.45, "#1e2a5e"), (0.68, "#4a3e7a"), (0.75, "#8a5a8a")], 720)]
    for _ in range(140):
        x, y = rng.uniform(0, W), rng.uniform(0, 520)
        r = rng.choice([1.2, 1.5, 2, 2.6])
        p.append(circle(x, y, r, fill="#ffffff", opacity=round(rng.uniform(0.4, 1.0), 2)))
    p.append(glow(doc, 790, 180, 170, "#dfe6ff", 0.5))
    p.append(circle(790, 180, 58, fill="#f6f4e6"))
    p.append(circle(772, 166, 10, fill="#e0dcc8"))
    p.append(circle(808, 196, 7, fill="#e0dcc8"))
    # skyline
    x = -10
    while x < W:
        w, h = rng.randint(40, 100), rng.randint(80, 330)
        col = rng.choice(["#1a1e40", "#20244a", "#161a38"])
        p.append(rect(x, 720 - h, w, h, fill=col))
        p += lit_windows(rng, x + 5, 730 - h, x + w - 5, 710, 4, max(1, h // 18), 0.35, on=rng.choice(["#ffd98a", "#ffe8b0", "#9ad0ff"]), pad=0.5)
        if h > 260:
            p.append(path(f"M {x + w / 2} {720 - h} L {x + w / 2} {700 - h}", stroke=col, stroke_width=4))
            p.append(circle(x + w / 2, 698 - h, 4, fill="#ff4a4a"))
        x += w + rng.randint(-6, 8)
    p.append(rect(0, 600, W, 130, fill=doc.linear([(0, "#8a5a8a", 0), (1, "#c07a9a", 0.35)], 0, 0, 0, 1)))
    # roof deck
    p.append(rect(0, 740, W, 284, fill=doc.linear([(0, "#4a3e4e"), (1, "#2a2430")], 0, 0, 0, 1)))
    for k in range(16):
        x = -400 + k * 120
        p.append(path(f"M {512 + (x - 512) * 0.3} 740 L {x} {H}", stroke="#221c28", stroke_width=2, opacity=0.7))
    # railing
    p.append(rect(0, 640, W, 10, fill="#3a3444"))
    p.append(rect(0, 690, W, 6, fill="#3a3444"))
    for x in range(20, W, 80):
        p.append(rect(x, 640, 8, 100, fill="#3a3444"))
    p.append(rect(0, 732, W, 12, fill="#2a2430"))
    # string lights
    for k, (x0, y0, x1, y1, sag) in enumerate(((-20, 60, 560, 120, 120), (480, 110, 1044, 50, 110))):
        d = f"M {x0} {y0} Q {(x0 + x1) / 2} {(y0 + y1) / 2 + sag * 2} {x1} {y1}"
        p.append(path(d, fill="none", stroke="#2a2a30", stroke_width=3))
        for i in range(1, 12):
            t = i / 12
            bx = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * (x0 + x1) / 2 + t * t * x1
            by = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * ((y0 + y1) / 2 + sag * 2) + t * t * y1
            p.append(glow(doc, bx, by + 10, 26, "#ffd27a", 0.6))
            p.append(ellipse(bx, by + 10, 6, 8, fill="#fff0b0"))
    # a low sofa with lanterns and plants
    p.append(ellipse(512, 940, 300, 26, fill="#000000", opacity=0.3))
    p.append(rect(250, 800, 524, 110, rx=30, fill="#6a4a6a", stroke="#3a2a3a", stroke_width=4))
    p.append(rect(270, 850, 484, 70, rx=20, fill="#7a5a7a", stroke="#3a2a3a", stroke_width=3))
    for x, c in ((330, "#f2c14e"), (700, "#4aa3a0")):
        p.append(rect(x - 40, 800, 80, 64, rx=16, fill=c, stroke=darker(c, 0.6), stroke_width=3))
    for x in (170, 860):
        p.append(glow(doc, x, 880, 110, "#ffb060", 0.5))
        p.append(rect(x - 26, 850, 52, 70, rx=8, fill="#3a2a20", stroke="#1a120c", stroke_width=3))
        p.append(rect(x - 18, 860, 36, 50, rx=4, fill="#ffd27a"))
        p.append(path(f"M {x - 14} 850 Q {x} 826 {x + 14} 850", fill="none", stroke="#1a120c", stroke_width=4))
    p.append(plant(60, 920, 1.3, "#5a4a5a", "#3a6a4a"))
    p.append(plant(960, 920, 1.3, "#5a4a5a", "#3a6a4a"))
    return p


BACKGROUNDS = {
    "bg_cafe": cafe,
    "bg_street_dusk": street_dusk,
    "bg_apartment": apartment,
    "bg_park": park,
    "bg_office": office,
    "bg_rooftop_night": rooftop_night,
}


def background_svg(name):
    doc = Doc((0, 0, W, H))
    doc.add(group(BACKGROUNDS[name](doc)))
    return doc.svg()
