"""Hair styles: a front layer (over the face) and a back layer (behind the body) for each."""
import math
from svgdoc import path, group, fmt
from bodies import darker, lighter
from faces import face_outline


def _mass(doc, d, colour, strands=(), sheen=None, outline_k=0.55):
    fill = doc.linear([(0, lighter(colour, 0.1)), (0.5, colour), (1, darker(colour, 0.7))], 0, 0, 0.6, 1)
    clip = doc.clip(path(d))
    inner = [path(s, fill="none", stroke=darker(colour, 0.6), stroke_width=3, stroke_linecap="round", opacity=0.55) for s in strands]
    if sheen:
        # a broad soft band with a brighter streak inside it
        inner.append(path(sheen, fill="none", stroke=lighter(colour, 0.45), stroke_width=16, stroke_linecap="round", opacity=0.22))
        inner.append(path(sheen, fill="none", stroke=lighter(colour, 0.7), stroke_width=5, stroke_linecap="round", opacity=0.45,
                          stroke_dasharray="0 50 110 1000"))
    return group([
        path(d, fill=fill),
        group(inner, clip_path=clip),
        path(d, fill="none", stroke=darker(colour, outline_k), stroke_width=3.2, stroke_linejoin="round"),
    ])


def _forehead_shadow(doc, d, colour, dy=10):
    """The shadow a fringe casts on the face, kept inside the face outline."""
    clip = doc.clip(path(face_outline("round")))
    return group([group([path(d, fill=darker(colour, 0.35), opacity=0.22)], transform=f"translate(0 {dy})")], clip_path=clip)


def _locks(tips):
    """The lower edge of a tousled fringe: pointed locks swept to the right, from right to left."""
    d = f" L {fmt(tips[0][0])} {fmt(tips[0][1])}"
    for (x0, y0), (x1, y1) in zip(tips, tips[1:]):
        nx, ny = (x0 + x1) / 2 + 4, min(y0, y1) - 30
        d += f" Q {fmt(x0 - 2)} {fmt(ny + 8)} {fmt(nx)} {fmt(ny)} Q {fmt(x1 + 10)} {fmt(ny + 6)} {fmt(x1)} {fmt(y1)}"
    return d


def cloud(cx, cy, rx, ry, n, bump, start=0.0):
    """A closed scalloped outline around an ellipse, for curls."""
    pts = []
    for k in range(n):
        a = start + 2 * math.pi * k / n
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    d = f"M {fmt(pts[0][0])} {fmt(pts[0][1])}"
    for k in range(n):
        x0, y0 = pts[k]
        x1, y1 = pts[(k + 1) % n]
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        nx, ny = mx - cx, my - cy
        ln = math.hypot(nx, ny) or 1
        d += f" Q {fmt(mx + nx / ln * bump)} {fmt(my + ny / ln * bump)} {fmt(x1)} {fmt(y1)}"
    return d + " Z"


# ---------- the player's hair ----------

HAIR_1 = dict(colour="#8a4a2a")
HAIR_1_FRONT = ("M 292 770 C 262 740 248 690 256 630 C 262 570 242 520 248 450 C 252 390 240 330 250 270 "
                "C 262 170 330 106 405 104 C 490 106 552 168 552 270 C 556 340 546 400 552 460 "
                "C 558 530 572 600 548 660 C 536 700 540 740 512 770 C 518 720 506 680 512 620 "
                "C 518 560 512 500 518 440 C 522 380 520 330 500 292 C 480 250 440 214 392 196 "
                "C 372 188 360 176 354 160 C 340 192 318 222 304 260 C 292 300 294 360 292 420 "
                "C 290 500 302 560 294 620 C 288 680 306 730 292 770 Z")
HAIR_1_STRANDS = ["M 354 160 C 420 170 480 220 520 300", "M 370 140 C 440 150 520 210 540 300",
                  "M 350 170 C 320 220 300 280 290 340", "M 340 150 C 300 190 270 250 262 320",
                  "M 520 420 C 530 520 540 600 530 700", "M 270 440 C 262 540 270 640 280 720",
                  "M 540 480 C 548 560 556 620 540 680", "M 262 500 C 256 580 262 650 272 740"]
HAIR_1_BACK = ("M 250 270 C 240 160 330 94 405 94 C 485 94 566 160 556 270 C 572 380 592 520 602 660 "
               "C 610 780 596 880 566 930 C 546 950 528 924 510 942 C 490 962 470 930 452 948 L 348 948 "
               "C 330 930 310 962 290 942 C 272 924 254 950 234 930 C 204 880 190 780 198 660 "
               "C 208 520 228 380 250 270 Z")
HAIR_1_BACK_STRANDS = ["M 560 300 C 580 420 596 560 590 720", "M 240 300 C 220 420 206 560 212 720",
                       "M 575 500 C 588 620 590 760 570 900", "M 225 500 C 212 620 210 760 230 900"]

HAIR_2 = dict(colour="#2c2c40")
HAIR_2_FRONT = ("M 258 482 C 238 420 234 330 248 260 C 262 170 330 108 405 106 C 484 108 552 170 554 260 "
                "C 566 330 562 420 542 482 C 530 494 516 490 510 478 C 522 420 524 360 518 300 "
                "C 516 286 512 278 504 270 L 494 276 C 470 280 444 272 422 280 L 410 270 L 398 282 "
                "C 370 276 340 282 314 272 L 304 278 C 294 284 288 292 286 302 C 280 360 280 420 290 478 "
                "C 284 490 270 494 258 482 Z")
HAIR_2_STRANDS = ["M 400 110 C 390 160 388 220 394 276", "M 440 112 C 450 170 456 220 452 274",
                  "M 360 114 C 340 170 334 220 336 274", "M 480 130 C 510 200 526 300 526 440",
                  "M 320 130 C 290 200 276 300 276 440", "M 510 160 C 540 240 546 360 534 470"]
HAIR_2_BACK = ("M 250 260 C 240 170 330 100 405 100 C 480 100 562 170 552 260 C 566 340 574 440 564 520 "
               "C 540 546 480 548 400 546 C 320 548 260 546 238 520 C 228 440 236 340 250 260 Z")

HAIR_3 = dict(colour="#c0562a")
HAIR_3_FRONT = ("M 262 330 C 250 220 320 110 405 108 C 488 110 556 210 540 330 C 532 312 528 292 520 272 "
                "C 500 232 470 214 440 210 C 410 206 380 214 360 226 C 330 242 304 270 296 300 "
                "C 290 312 278 322 262 330 Z")
HAIR_3_LOCK = "M 478 146 C 446 200 384 236 314 296 C 322 252 356 212 420 176 C 440 164 460 152 478 146 Z"
HAIR_3_STRANDS_L = "M 282 300 C 268 360 272 420 294 474 C 284 420 282 360 296 304 Z"
HAIR_3_STRANDS = ["M 405 110 C 420 150 440 180 470 200", "M 360 120 C 390 160 420 190 450 206",
                  "M 450 120 C 470 160 500 200 520 260", "M 320 150 C 340 190 360 210 380 218"]
HAIR_3_BACK = ("M 256 300 C 250 180 330 100 405 100 C 485 100 560 180 548 300 C 548 330 540 350 530 360 "
               "L 270 360 Z")
HAIR_3_TAIL = ("M 500 132 C 560 120 620 180 626 280 C 632 380 610 470 612 560 C 614 660 600 760 560 840 "
               "C 566 760 560 680 556 600 C 552 500 570 420 560 330 C 554 260 530 200 500 170 Z")
HAIR_3_TAIL_STRANDS = ["M 540 150 C 600 200 612 300 600 420", "M 580 400 C 590 520 590 640 570 780",
                       "M 560 200 C 590 260 596 340 584 440"]


def _scrunchie(x, y):
    return group([path(f"M {x - 22} {y} C {x - 22} {y - 22} {x + 22} {y - 22} {x + 22} {y} C {x + 22} {y + 22} {x - 22} {y + 22} {x - 22} {y} Z",
                       fill="#f2c14e", stroke="#a87a1e", stroke_width=3),
                  path(f"M {x - 14} {y - 8} C {x - 4} {y - 14} {x + 8} {y - 12} {x + 14} {y - 4}", fill="none", stroke="#fff2c0",
                       stroke_width=4, stroke_linecap="round", opacity=0.8)])


def player_hair(doc, name, back=False):
    if name == "hair_1":
        c = HAIR_1["colour"]
        if back:
            return _mass(doc, HAIR_1_BACK, darker(c, 0.82), HAIR_1_BACK_STRANDS)
        return group([_forehead_shadow(doc, HAIR_1_FRONT, c),
                      _mass(doc, HAIR_1_FRONT, c, HAIR_1_STRANDS, sheen="M 300 190 C 340 140 440 130 500 170")])
    if name == "hair_2":
        c = HAIR_2["colour"]
        if back:
            return _mass(doc, HAIR_2_BACK, darker(c, 0.8))
        return group([_forehead_shadow(doc, HAIR_2_FRONT, c, 8),
                      _mass(doc, HAIR_2_FRONT, c, HAIR_2_STRANDS, sheen="M 290 200 C 330 150 470 150 516 200")])
    if name == "hair_3":
        c = HAIR_3["colour"]
        if back:
            return group([_mass(doc, HAIR_3_BACK, darker(c, 0.8)),
                          _mass(doc, HAIR_3_TAIL, darker(c, 0.9), HAIR_3_TAIL_STRANDS, sheen="M 560 170 C 600 220 610 300 604 380")])
        return group([_forehead_shadow(doc, HAIR_3_LOCK, c, 8),
                      _mass(doc, HAIR_3_FRONT, c, HAIR_3_STRANDS, sheen="M 310 210 C 340 160 440 140 500 180"),
                      _mass(doc, HAIR_3_STRANDS_L, c),
                      group([_mass(doc, HAIR_3_STRANDS_L, c)], transform="translate(800 0) scale(-1 1)"),
                      _mass(doc, HAIR_3_LOCK, lighter(c, 0.05)),
                      _scrunchie(520, 136)])
    raise ValueError(name)


# ---------- the other characters' hair ----------

def npc_hair(doc, char, back=False):
    if char == "char_1":
        c = "#3a2418"
        if back:
            return _mass(doc, "M 262 320 C 250 200 320 110 405 108 C 485 110 556 200 540 320 C 548 380 530 420 510 440 L 290 440 C 270 420 254 380 262 320 Z",
                         darker(c, 0.8))
        front = "M 262 334 C 246 230 300 116 405 106 C 505 100 566 180 546 326 C 540 300 532 284 522 268" + _locks(
            [(514, 270), (478, 262), (440, 252), (400, 246), (360, 246), (324, 256), (296, 282)]) + " C 286 300 274 316 262 334 Z"
        strands = ["M 420 110 C 400 160 390 200 392 246", "M 460 116 C 470 170 468 210 470 262", "M 360 126 C 336 176 330 220 324 256",
                   "M 500 140 C 520 190 522 236 514 270", "M 330 150 C 300 200 290 250 296 282"]
        return group([_forehead_shadow(doc, front, c, 8), _mass(doc, front, c, strands, sheen="M 300 200 C 330 150 450 130 510 170")])
    if char == "char_2":
        c = "#2a1a12"
        if back:
            return _mass(doc, cloud(400, 250, 200, 190, 18, 26, 0.1), darker(c, 0.95),
                         [cloud(400, 250, 150, 140, 14, 18, 0.3), cloud(400, 250, 100, 90, 10, 14, 0.5)], outline_k=0.4)
        # the top of this piece lies inside the curls behind it, so only the hairline is outlined
        line = (" C 536 290 528 270 514 250 Q 520 226 496 222 Q 490 196 464 204 Q 448 184 426 198 Q 404 182 384 198 "
                "Q 360 186 344 206 Q 318 200 310 226 Q 286 232 290 256 C 280 274 270 296 262 320")
        front = "M 262 320 C 250 220 320 130 405 128 C 490 130 556 220 540 320" + line + " Z"
        fill = doc.linear([(0, lighter(c, 0.1)), (1, darker(c, 0.9))], 0, 0, 0, 1)
        return group([_forehead_shadow(doc, front, c, 8), path(front, fill=fill),
                      path("M 540 320" + line, fill="none", stroke=darker(c, 0.4), stroke_width=3.2, stroke_linejoin="round")])
    if char == "char_3":
        c = "#9a9aa4"
        if back:
            return _mass(doc, "M 262 320 C 250 200 320 112 405 110 C 485 112 556 200 540 320 C 546 370 532 410 514 430 L 286 430 C 268 410 256 370 262 320 Z",
                         darker(c, 0.75))
        front = ("M 264 338 C 248 240 300 118 410 108 C 510 102 566 190 538 336 C 532 310 526 286 516 262 "
                 "C 496 214 440 196 372 206 C 330 214 300 234 290 270 C 282 292 272 316 264 338 Z")
        strands = ["M 300 240 C 340 180 430 150 520 200", "M 290 270 C 330 210 420 180 528 240", "M 320 200 C 370 150 450 140 500 160",
                   "M 296 300 C 300 260 320 230 360 214"]
        return group([_mass(doc, front, c, strands, sheen="M 320 180 C 370 140 450 130 500 150", outline_k=0.5)])
    raise ValueError(char)
