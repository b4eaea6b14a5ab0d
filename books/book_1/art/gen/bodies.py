"""Bodies (neck, shoulders, arms, torso) and the clothes drawn over them.

Light comes from the upper left: shadows sit on the right of every form. A body is drawn
for a build ("female" or "male"); the male build is the female one widened about x = 400.
"""
from svgdoc import path, group, mirror_x, ellipse, fmt

# right halves; the left half is the mirror image
TORSO_R = ("M 400 430 L 431 430 L 433 512 C 437 544 470 558 508 568 C 532 575 542 592 532 640 "
           "L 512 705 C 500 785 488 860 488 922 C 490 1002 508 1100 514 1200 L 400 1200 Z")
ARM_R = ("M 506 568 C 544 576 566 598 568 642 L 576 880 C 579 980 583 1100 585 1200 L 530 1200 "
         "C 526 1100 521 980 518 880 L 508 700 C 505 652 498 606 506 568 Z")

BUILD_SCALE = {"female": 1.12, "male": 1.28}


def widen(content, build):
    k = BUILD_SCALE[build]
    if k == 1.0:
        return content
    return group(content, transform=f"translate(400 0) scale({k} 1) translate(-400 0)")


def body(doc, skin, build="female", camisole="#8fa3b8"):
    """Skin of neck, shoulders and arms, with a plain camisole so no outfit ever leaves it bare."""
    line = skin["line"]
    arm_shade = doc.linear([(0, skin["shade"], 0), (0.55, skin["shade"], 0), (1, skin["shade"], 0.9)], 0, 0, 1, 0)
    torso_shade = doc.linear([(0, skin["shade"], 0), (0.6, skin["shade"], 0), (1, skin["shade"], 0.8)], 0, 0, 1, 0)
    neck = group([
        path(TORSO_R, fill=skin["base"]), mirror_x(path(TORSO_R, fill=skin["base"])),
        path(TORSO_R, fill=torso_shade),
        # shadow of the chin on the neck
        path("M 366 452 C 380 500 420 500 434 452 L 434 492 C 420 522 380 522 366 492 Z", fill=skin["shade"]),
        # collarbones
        path("M 352 566 C 372 574 388 574 396 568", fill="none", stroke=skin["shade"], stroke_width=4, stroke_linecap="round"),
        path("M 448 566 C 428 574 412 574 404 568", fill="none", stroke=skin["shade"], stroke_width=4, stroke_linecap="round"),
        path("M 384 602 C 396 612 404 612 416 602", fill="none", stroke=skin["shade"], stroke_width=3, stroke_linecap="round", opacity=0.5),
    ])
    edge = TORSO_R.replace("M 400 430 L 431 430", "M 431 430").replace(" L 400 1200 Z", "")
    outline = group([
        path(edge, fill="none", stroke=line, stroke_width=3.2, stroke_linejoin="round"),
        mirror_x(path(edge, fill="none", stroke=line, stroke_width=3.2, stroke_linejoin="round")),
    ])
    arms = group([
        path(ARM_R, fill=skin["base"], stroke=line, stroke_width=3.2, stroke_linejoin="round"),
        path(ARM_R, fill=arm_shade),
        mirror_x(group([path(ARM_R, fill=skin["base"], stroke=line, stroke_width=3.2, stroke_linejoin="round"),
                        path(ARM_R, fill=arm_shade, opacity=0.5)])),
    ])
    # a strapless top, low enough that every outfit's neckline covers it
    cami_r = ("M 400 694 C 424 694 448 680 468 668 L 484 668 L 502 700 C 498 785 486 860 486 922 "
              "C 488 1002 506 1100 512 1200 L 400 1200 Z")
    cami_fill = doc.linear([(0, camisole), (1, _darker(camisole, 0.82))], 0, 0, 1, 0)
    cami = group([
        path(cami_r, fill=cami_fill, stroke=_darker(camisole, 0.6), stroke_width=3, stroke_linejoin="round"),
        mirror_x(path(cami_r, fill=camisole, stroke=_darker(camisole, 0.6), stroke_width=3, stroke_linejoin="round")),
        path("M 404 700 C 420 800 430 900 440 1200", fill="none", stroke=_darker(camisole, 0.75), stroke_width=3, opacity=0.6),
    ])
    return widen(group([neck, outline, cami, arms]), build)


def _darker(hex_colour, k):
    h = hex_colour.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02x%02x%02x" % (int(r * k), int(g * k), int(b * k))


def _lighter(hex_colour, k):
    h = hex_colour.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02x%02x%02x" % (int(r + (255 - r) * k), int(g + (255 - g) * k), int(b + (255 - b) * k))


darker, lighter = _darker, _lighter


def _shaded(doc, d, colour, stroke_k=0.6, shade_k=0.78, both=True, extra=()):
    """A garment piece filled with a left-to-right light-to-shadow gradient and an outline."""
    fill = doc.linear([(0, lighter(colour, 0.12)), (0.55, colour), (1, darker(colour, shade_k))], 0, 0, 1, 0.2)
    # the edge on the centre line is where the mirrored half joins: no outline there
    edge = d.replace(" L 400 1200 Z", "")
    parts = [path(d, fill=fill), path(edge, fill="none", stroke=darker(colour, stroke_k), stroke_width=3.2, stroke_linejoin="round")]
    parts += list(extra)
    return group(parts)


def folds(lines, colour, width=3, opacity=0.55):
    return group([path(d, fill="none", stroke=colour, stroke_width=width, stroke_linecap="round", opacity=opacity) for d in lines])


# ---------- the player's outfits ----------

SLEEVE_R = ("M 500 566 C 546 572 574 600 576 646 L 586 880 C 590 980 594 1100 596 1200 L 524 1200 "
            "C 520 1100 515 980 512 880 L 500 700 C 497 650 490 604 500 566 Z")


def outfit_casual(doc, tee="#f6f3ee", denim="#5b83b8", stitches=True):
    """A tee under an open jacket with stitched seams (white and denim for the player)."""
    tee_r = ("M 400 548 C 418 548 432 540 440 528 C 470 548 500 560 520 572 L 528 640 L 508 705 C 496 785 484 860 484 922 "
             "C 486 1002 504 1100 510 1200 L 400 1200 Z")
    jacket_r = ("M 436 520 C 470 540 506 556 526 570 C 546 590 552 620 546 660 L 530 720 C 516 800 506 880 506 940 "
                "C 508 1020 522 1110 528 1200 L 452 1200 C 450 1100 446 1000 444 900 C 442 800 438 700 432 620 "
                "C 428 580 430 548 436 520 Z")
    collar_r = "M 436 516 C 452 524 470 534 486 546 L 462 640 C 452 610 440 574 434 540 Z"
    parts = [
        _shaded(doc, tee_r, tee, 0.7, 0.86), mirror_x(_shaded(doc, tee_r, tee, 0.7, 0.92)),
        folds(["M 420 700 C 430 780 436 880 446 980", "M 380 760 C 372 840 370 920 372 1000"], darker(tee, 0.8), 3, 0.5),
        path("M 360 540 C 380 556 420 556 440 540", fill="none", stroke=darker(tee, 0.75), stroke_width=3),
        _shaded(doc, jacket_r, denim, 0.55, 0.72), mirror_x(_shaded(doc, jacket_r, denim, 0.55, 0.82)),
        # stitched placket and pocket
        folds(["M 448 640 C 452 760 456 900 462 1200", "M 470 760 L 500 756 L 500 820 L 472 824 Z"],
              lighter(denim, 0.45), 2, 0.8 if stitches else 0.35),
        mirror_x(folds(["M 448 640 C 452 760 456 900 462 1200", "M 470 760 L 500 756 L 500 820 L 472 824 Z"],
                       lighter(denim, 0.45), 2, 0.8 if stitches else 0.35)),
        _shaded(doc, collar_r, darker(denim, 0.9), 0.5, 0.8), mirror_x(_shaded(doc, collar_r, darker(denim, 0.9), 0.5, 0.9)),
        circle_button(478, 870, denim), mirror_x(circle_button(478, 870, denim)),
    ]
    sleeves = group([
        _shaded(doc, SLEEVE_R, denim, 0.55, 0.7),
        mirror_x(_shaded(doc, SLEEVE_R, denim, 0.55, 0.85)),
        folds(["M 520 860 C 540 880 560 884 580 872", "M 524 900 C 544 916 560 918 582 908", "M 546 620 C 556 660 560 700 562 740"],
              darker(denim, 0.65), 3, 0.6),
        mirror_x(folds(["M 520 860 C 540 880 560 884 580 872", "M 524 900 C 544 916 560 918 582 908"], darker(denim, 0.65), 3, 0.6)),
        folds(["M 590 1100 C 570 1104 550 1104 528 1100"], lighter(denim, 0.4), 2, 0.8),
        mirror_x(folds(["M 590 1100 C 570 1104 550 1104 528 1100"], lighter(denim, 0.4), 2, 0.8)),
    ])
    return group(parts + [sleeves])


def circle_button(x, y, colour):
    return group([ellipse(x, y, 7, 7, fill=darker(colour, 0.6)), ellipse(x - 2, y - 2, 3, 3, fill=lighter(colour, 0.6))])


def outfit_sweater(doc):
    """A chunky knit sweater with a ribbed crew neck, cable stitches and shaped sleeves."""
    knit = "#e3a94a"
    body_r = ("M 400 540 C 424 540 440 532 446 522 C 474 540 506 556 524 570 L 528 640 L 512 705 "
              "C 500 785 490 860 492 922 C 494 1002 510 1100 516 1200 L 400 1200 Z")
    parts = [_shaded(doc, body_r, knit, 0.6, 0.8), mirror_x(_shaded(doc, body_r, knit, 0.6, 0.9))]
    cables = []
    for cx in (372, 428):
        for k in range(12):
            y = 620 + k * 48
            cables.append(f"M {cx - 12} {y} C {cx - 12} {y + 16} {cx + 12} {y + 20} {cx + 12} {y + 40}")
            cables.append(f"M {cx + 12} {y} C {cx + 12} {y + 16} {cx - 12} {y + 20} {cx - 12} {y + 40}")
    parts.append(folds(cables, darker(knit, 0.72), 3, 0.7))
    ribs = [f"M {x} 600 L {x + (x - 400) * 0.08:.1f} 1200" for x in (330, 350, 456, 476)]
    parts.append(folds(ribs, darker(knit, 0.8), 2.4, 0.4))
    parts.append(folds(["M 440 700 C 460 740 476 780 488 830", "M 356 980 C 380 990 420 990 444 980"], darker(knit, 0.7), 3, 0.5))
    # ribbed neckband
    band = "M 350 520 C 372 548 428 548 450 520 L 456 532 C 432 566 368 566 344 532 Z"
    parts.append(path(band, fill=darker(knit, 0.9), stroke=darker(knit, 0.6), stroke_width=3, stroke_linejoin="round"))
    parts.append(folds([f"M {x} {530 + abs(x - 400) * -0.05:.1f} l 0 {22 - abs(x - 400) * 0.12:.1f}" for x in range(356, 446, 9)],
                       darker(knit, 0.7), 2, 0.6))
    el = ["M 520 860 C 542 876 562 880 584 870", "M 524 902 C 546 914 566 916 586 906", "M 528 940 C 548 950 566 950 588 944",
          "M 536 640 C 548 680 556 740 560 790"]
    sleeve_ribs = [f"M {x} 700 L {x + 6} 1200" for x in (536, 556, 576)]
    sleeves = group([
        _shaded(doc, SLEEVE_R, knit, 0.6, 0.72),
        mirror_x(_shaded(doc, SLEEVE_R, knit, 0.6, 0.86)),
        folds(el, darker(knit, 0.62), 3, 0.65), mirror_x(folds(el, darker(knit, 0.62), 3, 0.65)),
        folds(sleeve_ribs, darker(knit, 0.8), 2, 0.35), mirror_x(folds(sleeve_ribs, darker(knit, 0.8), 2, 0.35)),
    ])
    return group(parts + [sleeves])


def outfit_dress(doc):
    """An evening dress in deep red: sweetheart neckline, thin straps, soft drape."""
    red = "#c8344a"
    dress_r = ("M 400 660 C 412 640 430 626 452 626 C 474 626 492 640 500 660 L 512 705 C 500 785 488 860 488 922 "
               "C 490 1002 512 1100 520 1200 L 400 1200 Z")
    strap_r = "M 462 628 L 470 574 L 478 574 L 474 630 Z"
    sheen = doc.radial([(0, "#ffffff", 0.35), (1, "#ffffff", 0)])
    parts = [
        path(strap_r, fill=darker(red, 0.8), stroke=darker(red, 0.5), stroke_width=2),
        mirror_x(path(strap_r, fill=darker(red, 0.8), stroke=darker(red, 0.5), stroke_width=2)),
        _shaded(doc, dress_r, red, 0.55, 0.7), mirror_x(_shaded(doc, dress_r, red, 0.55, 0.85)),
        # gathered bodice and a drape falling from the waist
        folds(["M 404 664 C 420 700 430 730 436 770", "M 404 664 C 388 700 378 730 372 770",
               "M 404 930 C 420 1000 440 1100 456 1200", "M 396 930 C 380 1000 360 1100 350 1200",
               "M 430 940 C 460 1020 480 1110 492 1200"], darker(red, 0.65), 3.2, 0.6),
        path("M 326 900 C 360 916 440 916 474 900 L 476 930 C 440 946 360 946 324 930 Z", fill=darker(red, 0.82),
             stroke=darker(red, 0.5), stroke_width=2.6),
        ellipse(360, 760, 36, 90, fill=sheen),
        ellipse(380, 1080, 26, 80, fill=sheen, opacity=0.7),
    ]
    return group(parts)


PLAYER_OUTFITS = {"outfit_1": outfit_casual, "outfit_2": outfit_sweater, "outfit_3": outfit_dress}


def player_outfit(doc, name):
    return widen(PLAYER_OUTFITS[name](doc), "female")


# ---------- the other characters' clothes (drawn into their body picture) ----------

def outfit_wrap(doc, colour="#e86a4a", cardigan="#f2c14e"):
    """A wrap top with a V neckline under a short-sleeved cardigan."""
    top_r = ("M 400 640 C 420 610 440 570 446 522 C 474 540 506 556 524 570 L 528 640 L 512 705 "
             "C 500 785 490 860 492 922 C 494 1002 510 1100 516 1200 L 400 1200 Z")
    card_r = ("M 446 522 C 476 540 506 556 526 570 C 546 590 552 620 546 660 L 530 720 C 516 800 506 880 506 940 "
              "C 508 1020 522 1110 528 1200 L 470 1200 C 466 1100 462 1000 460 900 C 458 780 454 660 448 600 Z")
    sleeve_r = ("M 500 566 C 546 572 574 600 576 646 L 582 760 C 566 772 530 772 512 762 L 500 700 "
                "C 497 650 490 604 500 566 Z")
    parts = [
        _shaded(doc, top_r, colour, 0.6, 0.8), mirror_x(_shaded(doc, top_r, colour, 0.6, 0.9)),
        folds(["M 400 640 C 430 700 470 760 488 820", "M 404 700 C 430 760 460 820 470 880", "M 360 900 C 380 910 420 910 440 900"],
              darker(colour, 0.7), 3, 0.55),
        _shaded(doc, card_r, cardigan, 0.55, 0.78), mirror_x(_shaded(doc, card_r, cardigan, 0.55, 0.88)),
        folds(["M 462 640 C 466 800 470 1000 476 1200"], darker(cardigan, 0.7), 2.5, 0.6),
        mirror_x(folds(["M 462 640 C 466 800 470 1000 476 1200"], darker(cardigan, 0.7), 2.5, 0.6)),
    ]
    sleeves = group([
        _shaded(doc, sleeve_r, cardigan, 0.55, 0.75), mirror_x(_shaded(doc, sleeve_r, cardigan, 0.55, 0.88)),
        folds(["M 512 740 C 530 752 560 752 582 742"], darker(cardigan, 0.7), 3, 0.7),
        mirror_x(folds(["M 512 740 C 530 752 560 752 582 742"], darker(cardigan, 0.7), 3, 0.7)),
    ])
    return group(parts + [sleeves])


def outfit_suit(doc, suit="#2f3d66", shirt="#f4f6fa", tie="#8a2a3a"):
    """A white shirt, a tie and a dark suit jacket with lapels."""
    shirt_r = ("M 400 548 C 418 548 432 540 440 528 C 470 548 500 560 520 572 L 528 640 L 508 705 C 496 785 484 860 484 922 "
               "C 486 1002 504 1100 510 1200 L 400 1200 Z")
    jacket_r = ("M 438 524 C 472 542 508 558 526 570 C 546 590 552 620 546 660 L 530 720 C 516 800 506 880 506 940 "
                "C 508 1020 522 1110 528 1200 L 404 1200 L 404 980 C 420 900 432 800 440 700 "
                "C 444 640 440 580 438 524 Z")
    lapel_r = "M 438 524 C 452 540 470 560 492 580 L 470 640 L 486 660 C 462 720 430 820 406 960 C 420 820 436 680 438 524 Z"
    tie_d = "M 388 552 L 412 552 L 418 578 L 410 590 L 424 860 L 400 900 L 376 860 L 390 590 L 382 578 Z"
    collar_r = "M 404 550 L 440 528 L 450 570 L 420 584 Z"
    parts = [
        _shaded(doc, shirt_r, shirt, 0.7, 0.86), mirror_x(_shaded(doc, shirt_r, shirt, 0.7, 0.9)),
        _shaded(doc, collar_r, shirt, 0.6, 0.85), mirror_x(_shaded(doc, collar_r, shirt, 0.6, 0.9)),
        path(tie_d, fill=doc.linear([(0, lighter(tie, 0.15)), (1, darker(tie, 0.75))], 0, 0, 1, 0), stroke=darker(tie, 0.55), stroke_width=2.6,
             stroke_linejoin="round"),
        folds(["M 392 620 L 420 600", "M 390 680 L 422 660", "M 388 740 L 422 720", "M 388 800 L 424 780"], lighter(tie, 0.3), 4, 0.35),
        _shaded(doc, jacket_r, suit, 0.5, 0.72), mirror_x(_shaded(doc, jacket_r, suit, 0.5, 0.85)),
        _shaded(doc, lapel_r, lighter(suit, 0.08), 0.45, 0.8), mirror_x(_shaded(doc, lapel_r, lighter(suit, 0.08), 0.45, 0.88)),
        path("M 470 760 L 512 754", stroke=darker(suit, 0.55), stroke_width=3), mirror_x(path("M 470 760 L 512 754", stroke=darker(suit, 0.55), stroke_width=3)),
        path("M 344 700 L 378 696 L 376 708 L 346 712 Z", fill="#ffffff", opacity=0.85),
        circle_button(412, 1000, suit), circle_button(414, 1100, suit),
    ]
    sleeves = group([
        _shaded(doc, SLEEVE_R, suit, 0.5, 0.7), mirror_x(_shaded(doc, SLEEVE_R, suit, 0.5, 0.85)),
        folds(["M 520 860 C 540 880 560 884 580 872", "M 524 900 C 544 916 560 918 582 908", "M 546 620 C 556 660 560 700 562 740"],
              darker(suit, 0.6), 3, 0.6),
        mirror_x(folds(["M 520 860 C 540 880 560 884 580 872", "M 524 900 C 544 916 560 918 582 908"], darker(suit, 0.6), 3, 0.6)),
    ])
    return group(parts + [sleeves])


NPC_OUTFITS = {
    "char_1": lambda doc: outfit_casual(doc, tee="#3a3f48", denim="#6f8f5a", stitches=False),
    "char_2": outfit_wrap,
    "char_3": outfit_suit,
}
NPC_BUILD = {"char_1": "male", "char_2": "female", "char_3": "male"}


def npc_body(doc, char, skin):
    build = NPC_BUILD[char]
    return group([body(doc, skin, build), widen(NPC_OUTFITS[char](doc), build)])
