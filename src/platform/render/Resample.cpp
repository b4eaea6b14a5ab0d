#include "platform/render/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sl {
namespace {

// The four pixels around a point mixed channel by channel, the right ones weighing wx and the
// lower ones wy of 256; two channels go through each multiplication.
inline std::uint32_t mix4(std::uint32_t p00, std::uint32_t p01, std::uint32_t p10,
                          std::uint32_t p11, std::uint32_t wx, std::uint32_t wy) {
    const std::uint32_t w11 = (wx * wy + 128) >> 8, w10 = wy - w11, w01 = wx - w11;
    const std::uint32_t w00 = 256 - w01 - w10 - w11;
    constexpr std::uint32_t m = 0xFF00FFu, half = 0x800080u;  // half: rounds to nearest
    const std::uint32_t rb =
        (((p00 & m) * w00 + (p01 & m) * w01 + (p10 & m) * w10 + (p11 & m) * w11 + half) >> 8) & m;
    const std::uint32_t ag = (((p00 >> 8) & m) * w00 + ((p01 >> 8) & m) * w01 +
                              ((p10 >> 8) & m) * w10 + ((p11 >> 8) & m) * w11 + half) &
                             ~m;
    return rb | ag;
}

// The two source pixels around a point on one axis and the weight of the second.
struct Tap {
    int i0 = 0, i1 = 0;
    std::uint32_t w = 0;
};

Tap tapAt(double s, int lo, int hi) {
    const double t = s - 0.5;  // pixel centres sit at i + 0.5
    const double f = std::floor(t);
    int i = static_cast<int>(f);
    auto w = static_cast<std::uint32_t>(std::lround((t - f) * 256));
    if (w == 256) ++i, w = 0;
    return {std::clamp(i, lo, hi), std::clamp(i + 1, lo, hi), w};
}

struct Span {
    int begin = 0, end = 0;
};

// The k in [k0, k1) with lo <= s0 + k * ds < hi (a run, since s is linear in k).
Span spanInside(double s0, double ds, double lo, double hi, int k0, int k1) {
    auto in = [&](int k) {
        const double s = s0 + k * ds;
        return s >= lo && s < hi;
    };
    if (ds == 0) return in(k0) ? Span{k0, k1} : Span{k0, k0};
    const double tLo = (lo - s0) / ds, tHi = (hi - s0) / ds;
    const double first = ds > 0 ? std::ceil(tLo) : std::floor(tHi) + 1;
    const double last = ds > 0 ? std::ceil(tHi) : std::floor(tLo) + 1;
    int a = static_cast<int>(std::clamp(first, static_cast<double>(k0), static_cast<double>(k1)));
    int b = static_cast<int>(std::clamp(last, static_cast<double>(a), static_cast<double>(k1)));
    // Rounding may have moved an end by one pixel either way.
    while (a < b && !in(a)) ++a;
    while (b > a && !in(b - 1)) --b;
    if (a == b) return {a, a};
    while (a > k0 && in(a - 1)) --a;
    while (b < k1 && in(b)) ++b;
    return {a, b};
}

Span intersect(Span a, Span b) {
    Span s{std::max(a.begin, b.begin), std::min(a.end, b.end)};
    if (s.end < s.begin) s.end = s.begin;
    return s;
}

void clearRow(std::uint32_t* row, int from, int to) {
    if (to > from) std::fill(row + from, row + to, 0u);
}

// Placements without a turn: a column's taps are the same on every row.
void resampleUpright(const PixelRows& source, PixelRect from, const Affine& m,
                     const PixelRows& target, PixelRect area) {
    const Span cols =
        spanInside(m.a * (area.x + 0.5) + m.tx, m.a, from.x, from.x + from.w, 0, area.w);
    const Span rows =
        spanInside(m.d * (area.y + 0.5) + m.ty, m.d, from.y, from.y + from.h, 0, area.h);
    std::vector<Tap> taps(static_cast<std::size_t>(cols.end - cols.begin));
    for (int i = cols.begin; i < cols.end; ++i)
        taps[static_cast<std::size_t>(i - cols.begin)] =
            tapAt(m.a * (area.x + i + 0.5) + m.tx, from.x, from.x + from.w - 1);
    for (int j = 0; j < area.h; ++j) {
        std::uint32_t* out = target.row(area.y + j) + area.x;
        if (j < rows.begin || j >= rows.end) {
            clearRow(out, 0, area.w);
            continue;
        }
        const Tap ty = tapAt(m.d * (area.y + j + 0.5) + m.ty, from.y, from.y + from.h - 1);
        const std::uint32_t* r0 = source.row(ty.i0);
        const std::uint32_t* r1 = source.row(ty.i1);
        clearRow(out, 0, cols.begin);
        std::uint32_t* o = out + cols.begin;
        for (const Tap& tx : taps)
            *o++ = mix4(r0[tx.i0], r0[tx.i1], r1[tx.i0], r1[tx.i1], tx.w, ty.w);
        clearRow(out, cols.end, area.w);
    }
}

void resampleTurned(const PixelRows& source, PixelRect from, const Affine& m,
                    const PixelRows& target, PixelRect area) {
    constexpr double one = 65536;  // 16.16 fixed point along a row
    const int x0 = from.x, x1 = from.x + from.w - 1, y0 = from.y, y1 = from.y + from.h - 1;
    const auto du = static_cast<std::int32_t>(std::lround(m.a * one));
    const auto dv = static_cast<std::int32_t>(std::lround(m.b * one));
    for (int j = 0; j < area.h; ++j) {
        std::uint32_t* out = target.row(area.y + j) + area.x;
        const double px = area.x + 0.5, py = area.y + j + 0.5;
        const double su = m.a * px + m.c * py + m.tx, sv = m.b * px + m.d * py + m.ty;
        const Span span = intersect(spanInside(su, m.a, from.x, from.x + from.w, 0, area.w),
                                    spanInside(sv, m.b, from.y, from.y + from.h, 0, area.w));
        // Inside it, the pixels whose four samples all lie within `from` need no clamping
        // (with a margin for the fixed point's drift along the row).
        constexpr double margin = 1.0 / 16;
        const Span inner = intersect(
            span, intersect(spanInside(su - 0.5, m.a, x0 + margin, x1 - margin, 0, area.w),
                            spanInside(sv - 0.5, m.b, y0 + margin, y1 - margin, 0, area.w)));
        clearRow(out, 0, span.begin);
        auto u = static_cast<std::int32_t>(std::lround((su + span.begin * m.a - 0.5) * one));
        auto v = static_cast<std::int32_t>(std::lround((sv + span.begin * m.b - 0.5) * one));
        auto clamped = [&](int i) {
            const int iu = u >> 16, iv = v >> 16;
            const int c0 = std::clamp(iu, x0, x1), c1 = std::clamp(iu + 1, x0, x1);
            const std::uint32_t* r0 = source.row(std::clamp(iv, y0, y1));
            const std::uint32_t* r1 = source.row(std::clamp(iv + 1, y0, y1));
            out[i] = mix4(r0[c0], r0[c1], r1[c0], r1[c1], (u >> 8) & 0xFF, (v >> 8) & 0xFF);
            u += du, v += dv;
        };
        int i = span.begin;
        const int innerEnd = inner.end > inner.begin ? inner.end : span.begin;
        for (; i < std::max(inner.begin, span.begin) && i < span.end; ++i) clamped(i);
        for (; i < innerEnd; ++i, u += du, v += dv) {
            const std::uint32_t* r0 = source.row(v >> 16) + (u >> 16);
            const std::uint32_t* r1 = r0 + source.pitch;
            out[i] = mix4(r0[0], r0[1], r1[0], r1[1], (u >> 8) & 0xFF, (v >> 8) & 0xFF);
        }
        for (; i < span.end; ++i) clamped(i);
        clearRow(out, span.end, area.w);
    }
}

}  // namespace

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void resample(const PixelRows& source, PixelRect from, const Affine& toSource,
              const PixelRows& target, PixelRect area) {
    from = intersect(from, {0, 0, source.width, source.height});
    area = intersect(area, {0, 0, target.width, target.height});
    if (area.empty()) return;
    if (from.empty()) {
        for (int j = 0; j < area.h; ++j) clearRow(target.row(area.y + j) + area.x, 0, area.w);
        return;
    }
    if (toSource.b == 0 && toSource.c == 0)
        resampleUpright(source, from, toSource, target, area);
    else
        resampleTurned(source, from, toSource, target, area);
}

Affine stretchMap(PixelRect from, PixelRect to, bool flipH, bool flipV) {
    const float sx = static_cast<float>(from.w) / static_cast<float>(to.w);
    const float sy = static_cast<float>(from.h) / static_cast<float>(to.h);
    Affine m;
    m.a = flipH ? -sx : sx;
    m.d = flipV ? -sy : sy;
    m.tx = flipH ? from.x + (to.x + to.w) * sx : from.x - to.x * sx;
    m.ty = flipV ? from.y + (to.y + to.h) * sy : from.y - to.y * sy;
    return m;
}

}  // namespace sl
