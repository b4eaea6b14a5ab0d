"""A tiny SVG writer: one document per picture, gradients and clip paths with unique ids."""


def fmt(v):
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(f'{k}="{fmt(v)}"')
    return " ".join(out)


class Doc:
    """An SVG whose viewBox is a rectangle of some larger picture space (x, y, w, h)."""

    def __init__(self, rect, scale=1.0):
        self.rect = rect
        self.scale = scale
        self.defs = []
        self.body = []
        self._next = 0

    def uid(self, stem):
        self._next += 1
        return f"{stem}{self._next}"

    def add(self, *parts):
        for p in parts:
            if p:
                self.body.append(p)
        return self

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        gid = self.uid("lg")
        su = ' gradientUnits="userSpaceOnUse"' if units == "user" else ""
        s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}"' + (f' stop-opacity="{fmt(a)}"' if a is not None else "") + "/>"
                    for o, c, a in _stops(stops))
        self.defs.append(f'<linearGradient id="{gid}" x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}"{su}>{s}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
        gid = self.uid("rg")
        su = ' gradientUnits="userSpaceOnUse"' if units == "user" else ""
        f = ""
        if fx is not None:
            f = f' fx="{fmt(fx)}" fy="{fmt(fy)}"'
        s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}"' + (f' stop-opacity="{fmt(a)}"' if a is not None else "") + "/>"
                    for o, c, a in _stops(stops))
        self.defs.append(f'<radialGradient id="{gid}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{f}{su}>{s}</radialGradient>')
        return f"url(#{gid})"

    def clip(self, content):
        cid = self.uid("cp")
        self.defs.append(f'<clipPath id="{cid}">{content}</clipPath>')
        return f"url(#{cid})"

    def filter_blur(self, std):
        fid = self.uid("bl")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="{fmt(std)}"/></filter>')
        return f"url(#{fid})"

    def svg(self):
        x, y, w, h = self.rect
        pw, ph = round(w * self.scale), round(h * self.scale)
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{pw}" height="{ph}" viewBox="{fmt(x)} {fmt(y)} {fmt(w)} {fmt(h)}">')
        defs = "<defs>" + "".join(self.defs) + "</defs>" if self.defs else ""
        return head + "\n" + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"


def _stops(stops):
    out = []
    for s in stops:
        if len(s) == 2:
            out.append((s[0], s[1], None))
        else:
            out.append(s)
    return out


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" {attrs(**kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" {attrs(**kw)}/>'


def rect(x, y, w, h, **kw):
    return f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" {attrs(**kw)}/>'


def group(content, **kw):
    if isinstance(content, (list, tuple)):
        content = "\n".join(c for c in content if c)
    return f"<g {attrs(**kw)}>{content}</g>"


def polygon(points, **kw):
    pts = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    return f'<polygon points="{pts}" {attrs(**kw)}/>'


def mirror_x(content, cx=400):
    """Mirrors a drawing about the vertical line x = cx."""
    return group(content, transform=f"translate({fmt(2 * cx)} 0) scale(-1 1)")
