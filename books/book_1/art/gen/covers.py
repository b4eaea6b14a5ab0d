"""Book covers, their wide shelf variants, home banners and the chapter-dialog cover art.

These live in the shared "master" package (assets/Covers/). They carry no text: titles are
localized and drawn by the screens over the art.
"""
from svgdoc import Doc, rect, group, path, circle, fmt
import backgrounds
import characters

# name -> (width, height)
FORMATS = {"cover": (360, 540), "cover_wide": (640, 360), "banner": (1080, 540), "dialog": (960, 540)}

BOOKS = {
    1: dict(bg="bg_rooftop_night", figures=[("char_1", 1, {}, 0.62, 0.30), ("myChar_1", 1, dict(hair="hair_1", outfit="outfit_3", necklace="necklace_1"), 0.70, 0.70)],
            tint="#2a1e4a"),
    2: dict(bg="bg_street_dusk", figures=[("char_2", 1, {}, 0.70, 0.5)], tint="#4a2040"),
    3: dict(bg="bg_office", figures=[("char_3", 0, {}, 0.70, 0.5)], tint="#1e2a40"),
}


def _scene(doc, book, w, h):
    spec = BOOKS[book]
    # the background fills the frame (cover fit), centred
    k = max(w, h) / 1024 if w / h < 1.2 else w / 1024
    bx, by = (w - 1024 * k) / 2, (h - 1024 * k) / 2
    parts = [group(backgrounds.BACKGROUNDS[spec["bg"]](doc), transform=f"translate({fmt(bx)} {fmt(by)}) scale({fmt(k)})")]
    for owner, emotion, dress, height_frac, x_frac in spec["figures"]:
        # the figure is scaled so that its visible height (head to canvas bottom) is a share of the frame
        if w / h > 1.2:
            # wide frames show the figure from the head down to the waist
            s = h * 0.95 / 860 * (height_frac / 0.7)
            fy = h * 0.06 + (0.7 - height_frac) * h * 0.5 - 90 * s
        else:
            s = h * height_frac / 1100 * 1.25
            fy = h - 1200 * s
        fx = w * x_frac - 400 * s
        parts.append(group(characters.figure(doc, owner, emotion, dress), transform=f"translate({fmt(fx)} {fmt(fy)}) scale({fmt(s)})"))
    parts.append(rect(0, 0, w, h, fill=doc.linear([(0.55, spec["tint"], 0), (1, spec["tint"], 0.7)], 0, 0, 0, 1)))
    parts.append(rect(0, 0, w, h, fill=doc.radial([(0.6, "#000000", 0), (1, "#000000", 0.35)], 0.5, 0.5, 0.75)))
    if w / h < 1.2:
        # a cover gets a thin gold frame and a small emblem, like a printed book
        parts.append(rect(10, 10, w - 20, h - 20, rx=14, fill="none", stroke="#f6d98a", stroke_width=3, opacity=0.9))
        parts.append(rect(16, 16, w - 32, h - 32, rx=10, fill="none", stroke="#f6d98a", stroke_width=1.2, opacity=0.7))
        cx = w / 2
        parts.append(path(f"M {fmt(cx)} 44 C {fmt(cx - 18)} 30 {fmt(cx - 16)} 14 {fmt(cx - 6)} 16 C {fmt(cx - 2)} 17 {fmt(cx)} 20 {fmt(cx)} 24 "
                          f"C {fmt(cx)} 20 {fmt(cx + 2)} 17 {fmt(cx + 6)} 16 C {fmt(cx + 16)} 14 {fmt(cx + 18)} 30 {fmt(cx)} 44 Z",
                          fill="#f6d98a"))
        parts.append(path(f"M {fmt(cx - 60)} 30 L {fmt(cx - 26)} 30 M {fmt(cx + 26)} 30 L {fmt(cx + 60)} 30", stroke="#f6d98a", stroke_width=2))
    return parts


def picture_svg(book, fmt_name):
    w, h = FORMATS[fmt_name]
    doc = Doc((0, 0, w, h))
    clip = doc.clip(rect(0, 0, w, h))
    doc.add(group(_scene(doc, book, w, h), clip_path=clip))
    return doc.svg()


def names():
    """Asset name -> (book, format), named as the catalogue and the chapter dialog ask for them."""
    out = {}
    for b in BOOKS:
        out[f"Book{b}_Cover"] = (b, "cover")
        out[f"Book{b}_Cover_Banner"] = (b, "cover_wide")
        out[f"Banner_{b}"] = (b, "banner")
        out[f"UI_TRANS_V2_Book{b}"] = (b, "dialog")
    return out
