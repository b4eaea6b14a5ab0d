"""Heads and faces: the face shape, ears, eyes, brows, nose, mouth and blush for each emotion.

All coordinates are in the 800x1200 character canvas; the face is centred on x = 400,
eyes on y = 340, the chin near y = 482.
"""
from svgdoc import path, circle, ellipse, group, mirror_x, fmt

# Emotion ids as the chapter scripts use them (start_emotion_id / end_emotion_id).
EMOTIONS = {
    0: "neutral",
    1: "happy",
    2: "sad",
    3: "angry",
    4: "surprised",
    5: "shy",
}

# openness of the upper lid, of the lower lid, iris shift, brow moves (negative = up), mouth, blush
EXPRESSION = {
    "neutral":   dict(open=1.0, lower=1.0, look=(0, 0), inner=0, outer=0, arch=4, mouth="smile", blush=0.35, iris=1.0),
    "happy":     dict(open=0.82, lower=0.45, look=(0, -1), inner=-7, outer=-5, arch=7, mouth="grin", blush=0.65, iris=1.0, smile_eyes=True),
    "sad":       dict(open=0.72, lower=0.95, look=(0, 5), inner=-12, outer=6, arch=-2, mouth="frown", blush=0.2, iris=1.0, droop=True, tear=True),
    "angry":     dict(open=0.78, lower=0.9, look=(0, 1), inner=12, outer=-5, arch=-3, mouth="grit", blush=0.15, iris=0.95, glare=True),
    "surprised": dict(open=1.22, lower=1.15, look=(0, 0), inner=-15, outer=-13, arch=8, mouth="o", blush=0.3, iris=0.82),
    "shy":       dict(open=0.78, lower=0.9, look=(-9, 4), inner=-7, outer=2, arch=2, mouth="wavy", blush=1.0, iris=1.0, lines=True),
}

JAWS = {
    # right-half control points of the face outline: temple, cheek, jaw, chin
    "round":  dict(temple=(532, 300), cheek=(522, 392), jaw=(492, 442), chin=(400, 484), chin_w=34),
    "heart":  dict(temple=(534, 296), cheek=(520, 380), jaw=(480, 446), chin=(400, 490), chin_w=18),
    "oval":   dict(temple=(528, 300), cheek=(518, 398), jaw=(482, 456), chin=(400, 496), chin_w=26),
    "square": dict(temple=(536, 300), cheek=(532, 398), jaw=(508, 452), chin=(400, 488), chin_w=46),
    "long":   dict(temple=(530, 296), cheek=(524, 404), jaw=(496, 462), chin=(400, 500), chin_w=38),
}


def face_outline(jaw):
    j = JAWS[jaw]
    tx, ty = j["temple"]
    cx, cy = j["cheek"]
    jx, jy = j["jaw"]
    chx, chy = j["chin"]
    w = j["chin_w"]

    def half(sign):
        def X(x):
            return 400 + sign * (x - 400)
        return [X(tx), ty, X(cx), cy, X(jx), jy, X(400 + w), chy]

    r = half(1)
    l = half(-1)
    return (f"M 400 168 C {fmt(400 + 70)} 166 {fmt(r[0] - 2)} 215 {fmt(r[0])} {fmt(r[1])} "
            f"C {fmt(r[0] + 2)} 345 {fmt(r[2] + 2)} {fmt(r[3] - 20)} {fmt(r[2])} {fmt(r[3])} "
            f"C {fmt(r[2] - 8)} {fmt(r[3] + 25)} {fmt(r[4] + 8)} {fmt(r[5] - 14)} {fmt(r[4])} {fmt(r[5])} "
            f"C {fmt(r[4] - 24)} {fmt(r[5] + 24)} {fmt(r[6])} {fmt(r[7])} 400 {fmt(r[7])} "
            f"C {fmt(l[6])} {fmt(l[7])} {fmt(l[4] + 24)} {fmt(l[5] + 24)} {fmt(l[4])} {fmt(l[5])} "
            f"C {fmt(l[4] - 8)} {fmt(l[5] - 14)} {fmt(l[2] + 8)} {fmt(l[3] + 25)} {fmt(l[2])} {fmt(l[3])} "
            f"C {fmt(l[2] - 2)} {fmt(l[3] - 20)} {fmt(l[0] - 2)} 345 {fmt(l[0])} {fmt(l[1])} "
            f"C {fmt(l[0] + 2)} 215 {fmt(400 - 70)} 166 400 168 Z")


def ear(skin):
    # right ear; mirrored for the left
    d = "M 526 326 C 546 312 560 326 555 352 C 551 374 543 390 524 394 Z"
    inner = "M 533 338 C 545 334 548 348 543 362 C 540 371 535 376 530 378"
    return group([
        path(d, fill=skin["base"], stroke=skin["line"], stroke_width=3, stroke_linejoin="round"),
        path(inner, fill="none", stroke=skin["shade"], stroke_width=4, stroke_linecap="round"),
    ])


def head(doc, skin, jaw):
    """Ears, face and soft shading; no features."""
    outline = face_outline(jaw)
    clip = doc.clip(path(outline))
    shade = doc.linear([(0, skin["shade"], 0), (0.65, skin["shade"], 0), (1, skin["shade"], 0.75)], 0, 0, 1, 0.25)
    cheek_glow = doc.radial([(0, "#ffffff", 0.35), (1, "#ffffff", 0)])
    return group([
        ear(skin),
        mirror_x(ear(skin)),
        path(outline, fill=skin["base"]),
        group([
            path(outline, fill=shade),
            ellipse(345, 262, 60, 40, fill=cheek_glow),
            # shade under the jaw line, where it turns away
            path(f"M 290 440 C 330 500 470 500 510 440 L 520 520 L 280 520 Z", fill=skin["shade"], opacity=0.35),
        ], clip_path=clip),
        path(outline, fill="none", stroke=skin["line"], stroke_width=3.2, stroke_linejoin="round"),
    ])


def _eye(doc, st, ex, cx=460, cy=342, look_sign=1):
    """One eye centred at (cx, cy), the outer corner to the right; the left eye is this mirrored."""
    w = st["eye_w"]
    H = st["eye_h"] * ex["open"]
    L = 24 * ex["lower"]
    tilt = st["tilt"]
    inner_drop = 10 if ex.get("glare") else 0
    outer_drop = 9 if ex.get("droop") else 0
    x0, x1 = cx - w / 2, cx + w / 2
    y0, y1 = cy + 2, cy - tilt + outer_drop
    upper = (f"M {fmt(x0)} {fmt(y0)} C {fmt(x0 + w * 0.22)} {fmt(cy - H + inner_drop)} "
             f"{fmt(x1 - w * 0.2)} {fmt(cy - H * 1.02 + outer_drop * 0.6)} {fmt(x1)} {fmt(y1)}")
    lower = (f"C {fmt(x1 - w * 0.22)} {fmt(cy + L)} {fmt(x0 + w * 0.25)} {fmt(cy + L)} {fmt(x0)} {fmt(y0)} Z")
    white = upper + " " + lower
    clip = doc.clip(path(white))
    lx, ly = ex["look"]
    ix, iy = cx + lx * look_sign, cy + 3 + ly
    r = st["iris_r"] * ex["iris"]
    iris_fill = doc.radial([(0, st["iris_light"]), (0.55, st["iris"]), (1, st["iris_dark"])], 0.5, 0.62, 0.6)
    parts = [
        path(white, fill="#fdfcff"),
        group([
            # soft shadow the lid casts on the eyeball
            path(upper + f" L {fmt(x1)} {fmt(cy - H)} L {fmt(x0)} {fmt(cy - H)} Z", fill="#9aa0c8", opacity=0.0),
            circle(ix, iy, r, fill=iris_fill, stroke=st["iris_dark"], stroke_width=2),
            circle(ix, iy + 1, r * 0.45, fill="#1c1424"),
            ellipse(ix, iy - r * 0.55, r * 0.95, r * 0.5, fill="#2a1e2a", opacity=0.35),
            circle(ix - r * 0.38, iy - r * 0.38, r * 0.3, fill="#ffffff"),
            circle(ix + r * 0.4, iy + r * 0.35, r * 0.13, fill="#ffffff", opacity=0.9),
            path(f"M {fmt(x0 - 5)} {fmt(cy - H * 0.5)} C {fmt(x0 + w * 0.3)} {fmt(cy - H * 0.9)} {fmt(x1 - w * 0.3)} {fmt(cy - H * 0.9)} {fmt(x1 + 5)} {fmt(cy - H * 0.5)}",
                 fill="none", stroke="#6d6f9a", stroke_width=7, opacity=0.18),
        ], clip_path=clip),
        # lash line, thick along the upper lid with a flick at the outer corner
        path(upper, fill="none", stroke=st["lash"], stroke_width=st["lash_w"], stroke_linecap="round", stroke_linejoin="round"),
    ]
    if st["flick"]:
        parts.append(path(f"M {fmt(x1 - 6)} {fmt(y1 - 2)} C {fmt(x1 + 4)} {fmt(y1 - 4)} {fmt(x1 + 10)} {fmt(y1 - 9)} {fmt(x1 + 13)} {fmt(y1 - 15)} "
                          f"C {fmt(x1 + 8)} {fmt(y1 - 5)} {fmt(x1 + 2)} {fmt(y1 + 2)} {fmt(x1 - 6)} {fmt(y1 + 2)} Z", fill=st["lash"]))
    # lower lid: a short soft line at the outer half
    parts.append(path(f"M {fmt(x1 - 2)} {fmt(y1 + 3)} C {fmt(x1 - w * 0.25)} {fmt(cy + L + 1)} {fmt(cx)} {fmt(cy + L + 2)} {fmt(cx - w * 0.12)} {fmt(cy + L * 0.95)}",
                      fill="none", stroke=st["lash"], stroke_width=2, stroke_linecap="round", opacity=0.55))
    # eyelid crease
    parts.append(path(f"M {fmt(x0 + 8)} {fmt(cy - H - 7 + inner_drop * 0.7)} C {fmt(cx - 8)} {fmt(cy - H - 15 + inner_drop * 0.4)} {fmt(x1 - 10)} {fmt(cy - H - 12 + outer_drop)} {fmt(x1 - 2)} {fmt(y1 - 12)}",
                      fill="none", stroke=st["skin"]["line"], stroke_width=2, stroke_linecap="round", opacity=0.45))
    if ex.get("tear"):
        parts.append(path(f"M {fmt(x1 - 8)} {fmt(cy + L + 4)} C {fmt(x1 - 2)} {fmt(cy + L + 16)} {fmt(x1 - 1)} {fmt(cy + L + 24)} {fmt(x1 - 7)} {fmt(cy + L + 26)} "
                          f"C {fmt(x1 - 13)} {fmt(cy + L + 24)} {fmt(x1 - 13)} {fmt(cy + L + 16)} {fmt(x1 - 8)} {fmt(cy + L + 4)} Z",
                          fill="#bfe6ff", stroke="#6fb4e0", stroke_width=1.5, opacity=0.9))
    return group(parts)


def _brow(st, ex, sign):
    """Right brow (sign = 1), or the left one drawn mirrored by the caller."""
    ix, iy = 428, 284 + st["brow_y"] + ex["inner"]
    ox, oy = 512, 282 + st["brow_y"] + ex["outer"]
    px, py = 470, (iy + oy) / 2 - 8 - ex["arch"]
    t_in, t_out = st["brow_t"], st["brow_t"] * 0.45
    d = (f"M {fmt(ix)} {fmt(iy - t_in / 2)} Q {fmt(px)} {fmt(py - t_in * 0.5)} {fmt(ox)} {fmt(oy - t_out / 2)} "
         f"Q {fmt(ox + 4)} {fmt(oy + 1)} {fmt(ox - 2)} {fmt(oy + t_out / 2)} "
         f"Q {fmt(px)} {fmt(py + t_in * 0.55)} {fmt(ix)} {fmt(iy + t_in / 2)} "
         f"Q {fmt(ix - 4)} {fmt(iy)} {fmt(ix)} {fmt(iy - t_in / 2)} Z")
    return path(d, fill=st["brow"], stroke=st["brow"], stroke_width=1.5, stroke_linejoin="round")


def _mouth(doc, st, kind):
    line = st["skin"]["line"]
    lip = st["lip"]
    mw = st["mouth_w"]
    y = st.get("mouth_y", 432)
    if kind == "smile":
        parts = [path(f"M {fmt(400 - mw)} {fmt(y - 4)} Q 400 {fmt(y + 10)} {fmt(400 + mw)} {fmt(y - 4)}", fill="none",
                      stroke=line, stroke_width=3.6, stroke_linecap="round")]
        if lip:
            parts.insert(0, path(f"M {fmt(400 - mw * 0.7)} {fmt(y + 4)} Q 400 {fmt(y + 16)} {fmt(400 + mw * 0.7)} {fmt(y + 4)} Q 400 {fmt(y + 8)} {fmt(400 - mw * 0.7)} {fmt(y + 4)} Z",
                                 fill=lip, opacity=0.55))
        return group(parts)
    if kind == "grin":
        d = (f"M {fmt(400 - mw - 4)} {fmt(y - 8)} Q 400 {fmt(y - 2)} {fmt(400 + mw + 4)} {fmt(y - 8)} "
             f"Q {fmt(400 + mw - 2)} {fmt(y + 26)} 400 {fmt(y + 28)} Q {fmt(400 - mw + 2)} {fmt(y + 26)} {fmt(400 - mw - 4)} {fmt(y - 8)} Z")
        clip = doc.clip(path(d))
        return group([
            path(d, fill="#7c2636"),
            group([
                path(f"M {fmt(400 - mw - 6)} {fmt(y - 12)} L {fmt(400 + mw + 6)} {fmt(y - 12)} L {fmt(400 + mw + 6)} {fmt(y)} Q 400 {fmt(y + 6)} {fmt(400 - mw - 6)} {fmt(y)} Z", fill="#ffffff"),
                ellipse(400, y + 27, mw * 0.6, 11, fill="#e0707c"),
            ], clip_path=clip),
            path(d, fill="none", stroke=line, stroke_width=3, stroke_linejoin="round"),
        ])
    if kind == "frown":
        return path(f"M {fmt(400 - mw * 0.75)} {fmt(y + 8)} Q 400 {fmt(y - 4)} {fmt(400 + mw * 0.75)} {fmt(y + 8)}", fill="none",
                    stroke=line, stroke_width=3.6, stroke_linecap="round")
    if kind == "grit":
        d = (f"M {fmt(400 - mw)} {fmt(y + 2)} Q 400 {fmt(y - 6)} {fmt(400 + mw)} {fmt(y + 2)} "
             f"Q {fmt(400 + mw - 4)} {fmt(y + 14)} 400 {fmt(y + 14)} Q {fmt(400 - mw + 4)} {fmt(y + 14)} {fmt(400 - mw)} {fmt(y + 2)} Z")
        clip = doc.clip(path(d))
        return group([
            path(d, fill="#ffffff"),
            group([path(f"M {fmt(400 - mw)} {fmt(y + 5)} L {fmt(400 + mw)} {fmt(y + 5)}", stroke="#c9b8bd", stroke_width=2)], clip_path=clip),
            path(d, fill="none", stroke=line, stroke_width=3, stroke_linejoin="round"),
        ])
    if kind == "o":
        return group([
            ellipse(400, y + 6, 10, 13, fill="#7c2636", stroke=line, stroke_width=3),
            ellipse(400, y + 13, 6, 4, fill="#e0707c"),
        ])
    if kind == "wavy":
        return path(f"M {fmt(400 - mw * 0.6)} {fmt(y + 3)} q {fmt(mw * 0.3)} -6 {fmt(mw * 0.6)} 0 q {fmt(mw * 0.3)} 6 {fmt(mw * 0.6)} 0",
                    fill="none", stroke=line, stroke_width=3.2, stroke_linecap="round", stroke_linejoin="round")
    raise ValueError(kind)


def features(doc, st, emotion):
    ex = EXPRESSION[EMOTIONS[emotion]]
    skin = st["skin"]
    blush = doc.radial([(0, skin["blush"], 0.85), (1, skin["blush"], 0)])
    parts = []
    a = ex["blush"] * st.get("blush_k", 1.0)
    parts += [ellipse(338, 404, 30, 15, fill=blush, opacity=a), ellipse(462, 404, 30, 15, fill=blush, opacity=a)]
    if ex.get("lines"):
        for bx in (318, 330, 342, 448, 460, 472):
            parts.append(path(f"M {fmt(bx + 6)} 396 l -8 14", stroke=skin["line"], stroke_width=2.2, stroke_linecap="round", opacity=0.5))
    if st.get("freckles"):
        for fx, fy in ((352, 384), (364, 378), (358, 394), (372, 388), (448, 384), (436, 378), (442, 394), (428, 388)):
            parts.append(circle(fx, fy, 2.4, fill=skin["line"], opacity=0.45))
    if st.get("smile_lines"):
        parts += [path("M 356 402 C 348 418 352 436 362 446", fill="none", stroke=skin["line"], stroke_width=2.2, opacity=0.35),
                  path("M 444 402 C 452 418 448 436 438 446", fill="none", stroke=skin["line"], stroke_width=2.2, opacity=0.35)]
    parts.append(_eye(doc, st, ex))
    parts.append(mirror_x(_eye(doc, st, ex, look_sign=-1)))
    parts.append(_brow(st, ex, 1))
    parts.append(mirror_x(_brow(st, ex, -1)))
    # nose: a small shadow stroke and a highlight
    parts.append(path(st.get("nose", "M 404 372 C 410 386 408 394 398 398"), fill="none", stroke=skin["line"], stroke_width=2.6,
                      stroke_linecap="round", opacity=0.7))
    parts.append(circle(396, 380, 3, fill="#ffffff", opacity=0.45))
    parts.append(_mouth(doc, st, ex["mouth"]))
    return group(parts)


def face(doc, st, emotion):
    return group([head(doc, st["skin"], st["jaw"]), features(doc, st, emotion)])
