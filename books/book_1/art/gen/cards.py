"""Character background cards (the part "char_bg"): a framed card behind the figure.

Variant 1 is a soft card in the character's colour, variant 2 a gold premium card (the
image-choice dialog shows it behind paid choices), variant 3 a rose card with hearts.
Variant 0 has no picture: characters stand free in ordinary dialog.
"""
import math
import random
from svgdoc import path, group, circle, rect, fmt
from bodies import darker, lighter

CARD = (100, 100, 600, 1000)  # x, y, w, h in the character canvas


def _frame_path(inset=0, r=56):
    x, y, w, h = CARD
    x += inset
    y += inset
    w -= 2 * inset
    h -= 2 * inset
    return (f"M {x + r} {y} L {x + w - r} {y} Q {x + w} {y} {x + w} {y + r} L {x + w} {y + h - r} "
            f"Q {x + w} {y + h} {x + w - r} {y + h} L {x + r} {y + h} Q {x} {y + h} {x} {y + h - r} "
            f"L {x} {y + r} Q {x} {y} {x + r} {y} Z")


def _sparkle(x, y, s, colour="#ffffff", opacity=0.9):
    d = (f"M {fmt(x)} {fmt(y - s)} Q {fmt(x + s * 0.18)} {fmt(y - s * 0.18)} {fmt(x + s)} {fmt(y)} "
         f"Q {fmt(x + s * 0.18)} {fmt(y + s * 0.18)} {fmt(x)} {fmt(y + s)} Q {fmt(x - s * 0.18)} {fmt(y + s * 0.18)} {fmt(x - s)} {fmt(y)} "
         f"Q {fmt(x - s * 0.18)} {fmt(y - s * 0.18)} {fmt(x)} {fmt(y - s)} Z")
    return path(d, fill=colour, opacity=opacity)


def _heart(x, y, s, colour, opacity):
    d = (f"M {fmt(x)} {fmt(y + s * 0.9)} C {fmt(x - s * 1.2)} {fmt(y + s * 0.1)} {fmt(x - s * 0.9)} {fmt(y - s * 0.9)} {fmt(x)} {fmt(y - s * 0.35)} "
         f"C {fmt(x + s * 0.9)} {fmt(y - s * 0.9)} {fmt(x + s * 1.2)} {fmt(y + s * 0.1)} {fmt(x)} {fmt(y + s * 0.9)} Z")
    return path(d, fill=colour, opacity=opacity)


def card(doc, variant, theme, seed):
    rng = random.Random(seed * 10 + variant)
    outer = _frame_path()
    clip = doc.clip(path(outer))
    parts = []
    if variant == 1:
        bg = doc.linear([(0, lighter(theme, 0.55)), (1, theme)], 0, 0, 0, 1)
        glow = doc.radial([(0, "#ffffff", 0.75), (1, "#ffffff", 0)])
        inner = [path(outer, fill=bg), circle(400, 360, 300, fill=glow)]
        for _ in range(16):
            inner.append(circle(rng.uniform(120, 680), rng.uniform(120, 1080), rng.uniform(14, 46), fill="#ffffff",
                                opacity=round(rng.uniform(0.08, 0.22), 2)))
        parts.append(group(inner, clip_path=clip))
        parts.append(path(_frame_path(16, 42), fill="none", stroke="#ffffff", stroke_width=5, opacity=0.8))
        parts.append(path(outer, fill="none", stroke=darker(theme, 0.7), stroke_width=6))
    elif variant == 2:
        bg = doc.radial([(0, "#fff6cf"), (0.45, "#f4cf6a"), (1, "#b9801e")], 0.5, 0.3, 0.8)
        inner = [path(outer, fill=bg)]
        for k in range(20):
            a0 = 2 * math.pi * k / 20
            a1 = a0 + math.pi / 20
            inner.append(path(f"M 400 360 L {fmt(400 + 1200 * math.cos(a0))} {fmt(360 + 1200 * math.sin(a0))} "
                              f"L {fmt(400 + 1200 * math.cos(a1))} {fmt(360 + 1200 * math.sin(a1))} Z", fill="#ffffff", opacity=0.16))
        inner.append(circle(400, 360, 240, fill=doc.radial([(0, lighter(theme, 0.7), 0.7), (1, lighter(theme, 0.7), 0)])))
        for _ in range(14):
            inner.append(_sparkle(rng.uniform(130, 670), rng.uniform(130, 1070), rng.uniform(8, 22)))
        parts.append(group(inner, clip_path=clip))
        parts.append(path(outer, fill="none", stroke="#8a5a10", stroke_width=14))
        parts.append(path(outer, fill="none", stroke="#ffe38a", stroke_width=6))
        parts.append(path(_frame_path(22, 38), fill="none", stroke="#fff3c0", stroke_width=3, opacity=0.9))
        for cx, cy in ((100, 100), (700, 100), (100, 1100), (700, 1100)):
            parts.append(_sparkle(cx, cy, 26, "#fff8d8", 1.0))
    elif variant == 3:
        bg = doc.linear([(0, "#ffd0df"), (0.6, "#e87aa8"), (1, darker(theme, 0.8))], 0, 0, 0.3, 1)
        inner = [path(outer, fill=bg), circle(400, 360, 280, fill=doc.radial([(0, "#ffffff", 0.6), (1, "#ffffff", 0)]))]
        for _ in range(18):
            inner.append(_heart(rng.uniform(120, 680), rng.uniform(120, 1080), rng.uniform(12, 34), "#ffffff",
                                round(rng.uniform(0.15, 0.4), 2)))
        for _ in range(8):
            inner.append(_sparkle(rng.uniform(130, 670), rng.uniform(130, 1070), rng.uniform(6, 16)))
        parts.append(group(inner, clip_path=clip))
        parts.append(path(outer, fill="none", stroke="#b04a78", stroke_width=10))
        parts.append(path(outer, fill="none", stroke="#ffd6e6", stroke_width=4))
    else:
        raise ValueError(variant)
    return group(parts)
