"""Necklaces, headdresses and glasses."""
import math
from svgdoc import path, group, circle, ellipse, fmt
from bodies import darker, lighter


def _petals(cx, cy, r, n, colour, centre, rot=0):
    parts = []
    for k in range(n):
        a = rot + 2 * math.pi * k / n
        px, py = cx + r * 0.75 * math.cos(a), cy + r * 0.75 * math.sin(a)
        parts.append(ellipse(px, py, r * 0.55, r * 0.42, fill=colour, stroke=darker(colour, 0.7), stroke_width=1.6,
                             transform=f"rotate({fmt(math.degrees(a))} {fmt(px)} {fmt(py)})"))
    parts.append(circle(cx, cy, r * 0.38, fill=centre, stroke=darker(centre, 0.7), stroke_width=1.5))
    return group(parts)


def _leaf(x, y, ang, size=18, colour="#6aa84f"):
    d = f"M 0 0 C {size * 0.4} {-size * 0.45} {size} {-size * 0.3} {size * 1.3} 0 C {size} {size * 0.3} {size * 0.4} {size * 0.45} 0 0 Z"
    return group([path(d, fill=colour, stroke=darker(colour, 0.6), stroke_width=1.5),
                  path(f"M 2 0 L {size * 1.1} 0", stroke=darker(colour, 0.7), stroke_width=1.2)],
                 transform=f"translate({fmt(x)} {fmt(y)}) rotate({fmt(ang)})")


def flower_crown(doc):
    """A ring of small flowers and leaves resting on the crown of the head."""
    arc = lambda t: (400 + 150 * math.cos(math.pi * (1 - t)), 262 - 128 * math.sin(math.pi * t))
    parts = [path("M 250 262 C 262 130 538 130 550 262", fill="none", stroke="#7a5a3a", stroke_width=5)]
    for k in range(12):
        t = 0.02 + k * 0.0875
        x, y = arc(t)
        parts.append(_leaf(x, y, -160 + 330 * t + (25 if k % 2 else -25), 20))
    colours = [("#f7a8c0", "#f6d860"), ("#ffffff", "#f2b632"), ("#c9a0f0", "#fff0a0"), ("#f7a8c0", "#f6d860"),
               ("#ffd27a", "#e0803a"), ("#ffffff", "#f2b632"), ("#f7a8c0", "#f6d860")]
    for k, (petal, centre) in enumerate(colours):
        t = 0.06 + k * 0.147
        x, y = arc(t)
        parts.append(_petals(x, y, 22 if k % 2 == 0 else 17, 5, petal, centre, rot=k * 0.7))
    return group(parts)


def ribbon_bow(doc):
    """A satin bow clipped on the right of the head."""
    c = "#3d5fa8"
    fill = doc.linear([(0, lighter(c, 0.3)), (1, darker(c, 0.8))], 0, 0, 1, 1)
    loop_r = "M 500 168 C 530 120 590 126 584 170 C 580 206 530 200 500 176 Z"
    loop_l = "M 492 168 C 466 118 408 126 414 172 C 418 208 466 200 492 176 Z"
    tail_r = "M 500 180 C 520 210 540 240 548 270 L 530 266 L 522 282 C 514 250 504 220 494 186 Z"
    tail_l = "M 490 180 C 474 212 460 242 456 272 L 472 266 L 482 280 C 486 248 492 220 496 186 Z"
    knot = "M 484 160 C 496 154 506 158 510 168 C 512 182 504 190 494 190 C 484 190 478 180 480 170 Z"
    return group([
        path(tail_l, fill=fill, stroke=darker(c, 0.5), stroke_width=2.6, stroke_linejoin="round"),
        path(tail_r, fill=fill, stroke=darker(c, 0.5), stroke_width=2.6, stroke_linejoin="round"),
        path(loop_l, fill=fill, stroke=darker(c, 0.5), stroke_width=2.6, stroke_linejoin="round"),
        path(loop_r, fill=fill, stroke=darker(c, 0.5), stroke_width=2.6, stroke_linejoin="round"),
        path("M 424 160 C 440 146 466 150 484 166", fill="none", stroke=darker(c, 0.6), stroke_width=2.5, opacity=0.7),
        path("M 574 160 C 560 144 530 148 512 166", fill="none", stroke=darker(c, 0.6), stroke_width=2.5, opacity=0.7),
        path("M 430 150 C 440 140 456 138 470 146", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.5),
        path(knot, fill=lighter(c, 0.15), stroke=darker(c, 0.5), stroke_width=2.6),
        circle(492, 168, 4, fill="#ffffff", opacity=0.7),
    ])


def heart_pendant(doc):
    """A fine gold chain with a small heart."""
    gold = doc.linear([(0, "#fff1a8"), (0.5, "#e0b040"), (1, "#a87418")], 0, 0, 1, 1)
    chain = "M 366 500 C 366 560 384 596 400 604 C 416 596 434 560 434 500"
    heart = "M 400 640 C 380 626 370 612 374 600 C 378 588 394 588 400 600 C 406 588 422 588 426 600 C 430 612 420 626 400 640 Z"
    return group([
        path(chain, fill="none", stroke="#a87418", stroke_width=4, stroke_linecap="round"),
        path(chain, fill="none", stroke="#f6d870", stroke_width=2, stroke_linecap="round", stroke_dasharray="5 3"),
        circle(400, 604, 4, fill=gold, stroke="#8a5e10", stroke_width=1.5),
        path(heart, fill=gold, stroke="#8a5e10", stroke_width=2.2),
        path("M 382 602 C 384 596 390 596 392 602", fill="none", stroke="#ffffff", stroke_width=2.2, opacity=0.8),
    ])


def pearls(doc):
    """A short strand of pearls lying on the collarbones."""
    pearl = doc.radial([(0, "#ffffff"), (0.6, "#f3ece6"), (1, "#c8bcb4")], 0.38, 0.35, 0.7)
    parts = []
    n = 19
    for k in range(n):
        t = k / (n - 1)
        a = math.pi * (0.08 + 0.84 * t)
        x = 400 - 74 * math.cos(a)
        y = 500 + 92 * math.sin(a)
        r = 8.5 if abs(k - n // 2) > 2 else 10
        parts.append(circle(x, y, r, fill=pearl, stroke="#a8988c", stroke_width=1.4))
    return group(parts)


def glasses(doc):
    """Thin dark frames for char_3, above the face and below the hair."""
    lens = doc.linear([(0, "#ffffff", 0.28), (0.5, "#ffffff", 0.05), (1, "#ffffff", 0.18)], 0, 0, 1, 1)
    rim = "#2a2a34"
    parts = []
    for cx in (346, 454):
        parts.append(path(f"M {cx - 44} 320 C {cx - 44} 306 {cx + 44} 306 {cx + 44} 320 L {cx + 40} 356 C {cx + 38} 372 {cx - 38} 372 {cx - 40} 356 Z",
                          fill=lens, stroke=rim, stroke_width=5, stroke_linejoin="round"))
    parts.append(path("M 390 326 C 396 318 404 318 410 326", fill="none", stroke=rim, stroke_width=5))
    parts.append(path("M 302 322 L 270 318", stroke=rim, stroke_width=5, stroke_linecap="round"))
    parts.append(path("M 498 322 L 530 318", stroke=rim, stroke_width=5, stroke_linecap="round"))
    parts.append(path("M 320 322 L 350 350", stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.5))
    parts.append(path("M 428 322 L 458 350", stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.5))
    return group(parts)


HEADDRESSES = {"headdress_1": flower_crown, "headdress_2": ribbon_bow}
NECKLACES = {"necklace_1": heart_pendant, "necklace_2": pearls}
