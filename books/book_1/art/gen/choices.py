"""Pictures for image-choice buttons: one object on a rounded card, 360x360 px."""
import math
from svgdoc import Doc, path, rect, circle, ellipse, group, fmt
from bodies import darker, lighter

SIZE = 360


def _card(doc, colour):
    return group([
        rect(14, 20, 332, 332, rx=40, fill="#000000", opacity=0.18),
        rect(10, 10, 340, 340, rx=40, fill=doc.linear([(0, lighter(colour, 0.6)), (1, colour)], 0, 0, 0, 1)),
        circle(180, 160, 150, fill=doc.radial([(0, "#ffffff", 0.7), (1, "#ffffff", 0)])),
        rect(10, 10, 340, 340, rx=40, fill="none", stroke="#ffffff", stroke_width=8),
        rect(10, 10, 340, 340, rx=40, fill="none", stroke=darker(colour, 0.7), stroke_width=3),
    ])


def _steam(x, y):
    return group([path(f"M {x + dx} {y} C {x + dx - 14} {y - 20} {x + dx + 14} {y - 40} {x + dx} {y - 60}", fill="none", stroke="#ffffff",
                       stroke_width=7, stroke_linecap="round", opacity=0.8) for dx in (-22, 0, 22)])


def latte(doc):
    cup = "#f6f2ea"
    return [
        _card(doc, "#d9a66a"),
        ellipse(180, 282, 120, 26, fill="#e8e0d4", stroke="#a89a88", stroke_width=3),
        path("M 90 170 L 270 170 C 266 240 240 282 180 282 C 120 282 94 240 90 170 Z", fill=doc.linear([(0, cup), (1, "#d8d0c4")], 0, 0, 1, 0),
             stroke="#a89a88", stroke_width=3.5),
        path("M 268 190 C 318 186 318 250 256 246", fill="none", stroke="#a89a88", stroke_width=14, stroke_linecap="round"),
        path("M 268 190 C 310 188 310 244 256 242", fill="none", stroke=cup, stroke_width=8, stroke_linecap="round"),
        ellipse(180, 170, 90, 22, fill="#b0703a", stroke="#a89a88", stroke_width=3.5),
        path("M 180 186 C 150 170 150 150 168 152 C 176 152 180 160 180 164 C 180 160 184 152 192 152 C 210 150 210 170 180 186 Z",
             fill="#f6e6cc"),
        _steam(180, 130),
    ]


def tea(doc):
    return [
        _card(doc, "#8fc08a"),
        ellipse(180, 286, 116, 24, fill="#f2efe8", stroke="#8a9a88", stroke_width=3),
        path("M 100 180 L 260 180 C 256 250 230 286 180 286 C 130 286 104 250 100 180 Z", fill="#ffffff", stroke="#8a9a88", stroke_width=3.5),
        path("M 120 210 C 150 222 210 222 240 210", fill="none", stroke="#6aa86a", stroke_width=6, opacity=0.7),
        path("M 258 196 C 300 196 300 250 246 250", fill="none", stroke="#8a9a88", stroke_width=12, stroke_linecap="round"),
        ellipse(180, 180, 80, 18, fill="#c98a3a", stroke="#8a9a88", stroke_width=3),
        path("M 200 180 L 230 120", stroke="#c8b89a", stroke_width=2.5),
        rect(220, 96, 28, 30, rx=3, fill="#e98a6a", stroke="#a8452e", stroke_width=2),
        circle(120, 290, 26, fill="#f6e05a", stroke="#c8a820", stroke_width=3),
        path("M 120 270 L 120 310 M 100 290 L 140 290 M 106 276 L 134 304 M 134 276 L 106 304", stroke="#fff6b0", stroke_width=2),
        _steam(170, 140),
    ]


def cake(doc):
    return [
        _card(doc, "#f2a0b8"),
        ellipse(180, 292, 130, 24, fill="#ffffff", stroke="#c8a8b0", stroke_width=3),
        path("M 70 220 L 200 160 L 290 210 L 290 280 L 170 300 L 70 270 Z", fill="#f8e6c8", stroke="#b88a5a", stroke_width=3),
        path("M 70 220 L 170 250 L 290 210 L 200 160 Z", fill="#ffffff", stroke="#d0b0b8", stroke_width=3),
        path("M 170 250 L 170 300", stroke="#d0b0b8", stroke_width=3),
        path("M 74 246 L 170 274 L 288 238", fill="none", stroke="#f06a8a", stroke_width=10),
        path("M 74 246 L 170 274 L 288 238", fill="none", stroke="#ffffff", stroke_width=3, opacity=0.6),
        path("M 190 170 C 170 130 196 112 210 126 C 228 112 246 136 220 172 C 212 182 198 182 190 170 Z", fill="#e8344a", stroke="#9a1a2a", stroke_width=3),
        path("M 198 126 L 208 112 L 220 126", fill="#4f9a5a", stroke="#2e6a3a", stroke_width=2),
        circle(204, 150, 2.5, fill="#ffe0a0"), circle(216, 160, 2.5, fill="#ffe0a0"), circle(206, 166, 2.5, fill="#ffe0a0"),
    ]


def flowers(doc):
    parts = [_card(doc, "#c9a0f0")]
    for k, (x, y, c) in enumerate(((130, 120, "#f06a8a"), (180, 96, "#ffd45a"), (232, 122, "#f7a8c0"), (156, 150, "#ffffff"), (208, 150, "#e8344a"))):
        parts.append(path(f"M 180 280 Q {(180 + x) / 2} {(280 + y) / 2 + 20} {x} {y + 20}", fill="none", stroke="#3e8a3a", stroke_width=5))
    for k, (x, y, c) in enumerate(((130, 120, "#f06a8a"), (180, 96, "#ffd45a"), (232, 122, "#f7a8c0"), (156, 150, "#ffffff"), (208, 150, "#e8344a"))):
        parts.append(path(f"M {x - 22} {y + 4} C {x - 26} {y - 26} {x - 8} {y - 30} {x} {y - 16} C {x + 8} {y - 30} {x + 26} {y - 26} {x + 22} {y + 4} "
                          f"C {x + 16} {y + 26} {x - 16} {y + 26} {x - 22} {y + 4} Z", fill=c, stroke=darker(c, 0.65), stroke_width=2.5))
    parts.append(path("M 110 200 L 250 200 L 210 320 L 150 320 Z", fill="#f6ecd8", stroke="#b8a080", stroke_width=3))
    parts.append(path("M 110 200 L 180 250 L 250 200", fill="none", stroke="#d8c8a8", stroke_width=3))
    parts.append(path("M 150 262 C 170 250 190 250 210 262 L 206 276 C 190 268 170 268 154 276 Z", fill="#e8344a", stroke="#9a1a2a", stroke_width=2))
    return parts


def book(doc):
    return [
        _card(doc, "#7fb7c9"),
        path("M 90 110 L 250 90 L 270 290 L 110 310 Z", fill="#3d5fa8", stroke="#223a70", stroke_width=4, stroke_linejoin="round"),
        path("M 110 310 L 270 290 L 274 302 L 116 322 Z", fill="#f6f2ea", stroke="#a89a88", stroke_width=2.5),
        path("M 130 150 L 230 138 L 236 200 L 136 212 Z", fill="none", stroke="#f2c14e", stroke_width=4),
        circle(184, 176, 14, fill="#f2c14e"),
        path("M 210 94 L 214 60 L 226 74 L 236 58 L 232 92", fill="#e8344a", stroke="#9a1a2a", stroke_width=2),
        path("M 96 120 L 116 306", stroke="#2a4a8a", stroke_width=6, opacity=0.6),
    ]


def letter(doc):
    return [
        _card(doc, "#f6c08a"),
        rect(70, 110, 220, 150, rx=8, fill="#fbf6ee", stroke="#b8a080", stroke_width=4),
        path("M 74 116 L 180 200 L 286 116", fill="none", stroke="#b8a080", stroke_width=4, stroke_linejoin="round"),
        path("M 74 256 L 150 186 M 286 256 L 210 186", fill="none", stroke="#d8c8a8", stroke_width=3),
        path("M 180 226 C 156 210 150 194 158 184 C 166 174 178 178 180 188 C 182 178 194 174 202 184 C 210 194 204 210 180 226 Z",
             fill="#e8344a", stroke="#9a1a2a", stroke_width=3),
        path("M 120 300 C 150 292 210 292 240 300", fill="none", stroke="#ffffff", stroke_width=6, stroke_linecap="round", opacity=0.7),
    ]


CHOICES = {
    "choice_latte": latte,
    "choice_tea": tea,
    "choice_cake": cake,
    "choice_flowers": flowers,
    "choice_book": book,
    "choice_letter": letter,
}


def choice_svg(name):
    doc = Doc((0, 0, SIZE, SIZE))
    doc.add(group(CHOICES[name](doc)))
    return doc.svg()
