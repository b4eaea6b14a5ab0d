#include "platform/render/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace sl {
namespace {

// Two rows of pixels mixed byte by byte, b weighing w of 256: the same weight throughout, so
// the compiler turns it into vector instructions.
void mixRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w, std::uint32_t* out,
             std::size_t n) {
    const auto* pa = reinterpret_cast<const std::uint8_t*>(a);
    const auto* pb = reinterpret_cast<const std::uint8_t*>(b);
    auto* po = reinterpret_cast<std::uint8_t*>(out);
    const auto wb = static_cast<std::uint16_t>(w), wa = static_cast<std::uint16_t>(256 - w);
    for (std::size_t k = 0; k < n * 4; ++k)
        po[k] = static_cast<std::uint8_t>(
            static_cast<std::uint16_t>(pa[k] * wa + pb[k] * wb + 128) >> 8);
}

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

// Eight 16-bit lanes: the four channels of two neighbouring pixels, in vector registers.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Lanes4 = std::uint16_t __attribute__((vector_size(8)));
using Bytes4 = std::uint8_t __attribute__((vector_size(4)));

// A column's two pixels, from `left` on, and their weights, lane by lane.
struct ColumnTap {
    int left = 0;
    Lanes weights{};
};

// The pixel at p and the next mixed by the tap's weights.
inline std::uint32_t mixPair(const std::uint32_t* p, const Lanes& weights) {
    Bytes8 pair;
    std::memcpy(&pair, p, sizeof pair);
    const Lanes products = __builtin_convertvector(pair, Lanes) * weights;
    const Lanes sum =
        products + __builtin_shufflevector(products, products, 4, 5, 6, 7, 0, 1, 2, 3);
    const Lanes4 rounded = (__builtin_shufflevector(sum, sum, 0, 1, 2, 3) + 128) >> 8;
    const Bytes4 mixed = __builtin_convertvector(rounded, Bytes4);
    std::uint32_t out;
    std::memcpy(&out, &mixed, sizeof out);
    return out;
}

// The pixel at p, the next, and the two below them (`pitch` on) mixed: the right ones
// weighing wx, the lower ones wy of 256.
inline std::uint32_t mixSquare(const std::uint32_t* p, int pitch, std::uint16_t wx,
                               std::uint16_t wy) {
    const auto lx = static_cast<std::uint16_t>(256 - wx);
    const Lanes across{lx, lx, lx, lx, wx, wx, wx, wx};
    Bytes8 top, bottom;
    std::memcpy(&top, p, sizeof top);
    std::memcpy(&bottom, p + pitch, sizeof bottom);
    const Lanes t = __builtin_convertvector(top, Lanes) * across;
    const Lanes b = __builtin_convertvector(bottom, Lanes) * across;
    // Both rows' pairs summed at once: lanes 0-3 the top row's, 4-7 the bottom row's.
    const Lanes rows = (__builtin_shufflevector(t, b, 0, 1, 2, 3, 8, 9, 10, 11) +
                        __builtin_shufflevector(t, b, 4, 5, 6, 7, 12, 13, 14, 15) + 128) >>
                       8;
    const auto ly = static_cast<std::uint16_t>(256 - wy);
    const Lanes down = rows * Lanes{ly, ly, ly, ly, wy, wy, wy, wy};
    const Lanes4 mixed4 = (__builtin_shufflevector(down, down, 0, 1, 2, 3) +
                           __builtin_shufflevector(down, down, 4, 5, 6, 7) + 128) >>
                          8;
    const Bytes4 mixed = __builtin_convertvector(mixed4, Bytes4);
    std::uint32_t out;
    std::memcpy(&out, &mixed, sizeof out);
    return out;
}

// Placements without a turn: a column's taps are the same on every row, so each row of the
// source is first mixed with the next as a whole, then sampled along it; both steps in vector
// instructions.
void resampleUpright(const PixelRows& source, PixelRect from, const Affine& m,
                     const PixelRows& target, PixelRect area) {
    const Span cols =
        spanInside(m.a * (area.x + 0.5) + m.tx, m.a, from.x, from.x + from.w, 0, area.w);
    const Span rows =
        spanInside(m.d * (area.y + 0.5) + m.ty, m.d, from.y, from.y + from.h, 0, area.h);
    if (cols.end <= cols.begin) {
        for (int j = 0; j < area.h; ++j) clearRow(target.row(area.y + j) + area.x, 0, area.w);
        return;
    }
    std::vector<ColumnTap> taps(static_cast<std::size_t>(cols.end - cols.begin));
    int first = from.x + from.w, last = from.x;  // the source columns the taps read
    for (int i = cols.begin; i < cols.end; ++i) {
        const Tap t = tapAt(m.a * (area.x + i + 0.5) + m.tx, from.x, from.x + from.w - 1);
        // Clamped at an edge both pixels are the same one: read it and the one before.
        const bool edge = t.i0 == t.i1;
        const int left = edge ? t.i0 - 1 : t.i0;
        const auto right = static_cast<std::uint16_t>(edge ? 256 : t.w);
        const auto lead = static_cast<std::uint16_t>(256 - right);
        taps[static_cast<std::size_t>(i - cols.begin)] = {
            left, Lanes{lead, lead, lead, lead, right, right, right, right}};
        first = std::min(first, left), last = std::max(last, left + 1);
    }
    for (ColumnTap& t : taps) t.left -= first;
    // The rows' mix, with the source's pixels where a clamped tap reads just outside `from`.
    const auto span = static_cast<std::size_t>(last + 1 - first);
    std::vector<std::uint32_t> line(span);
    const int inside0 = std::max(first, 0), inside1 = std::min(last + 1, source.width);
    for (int j = 0; j < area.h; ++j) {
        std::uint32_t* out = target.row(area.y + j) + area.x;
        if (j < rows.begin || j >= rows.end) {
            clearRow(out, 0, area.w);
            continue;
        }
        const Tap ty = tapAt(m.d * (area.y + j + 0.5) + m.ty, from.y, from.y + from.h - 1);
        std::uint32_t* mixed = line.data() + (inside0 - first);
        const auto count = static_cast<std::size_t>(inside1 - inside0);
        if (ty.w == 0 || ty.i1 == ty.i0)
            std::memcpy(mixed, source.row(ty.i0) + inside0, count * 4);
        else
            mixRows(source.row(ty.i0) + inside0, source.row(ty.i1) + inside0, ty.w, mixed, count);
        clearRow(out, 0, cols.begin);
        std::uint32_t* o = out + cols.begin;
        for (const ColumnTap& t : taps) *o++ = mixPair(line.data() + t.left, t.weights);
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
            out[i] = mixSquare(r0, source.pitch, static_cast<std::uint16_t>((u >> 8) & 0xFF),
                               static_cast<std::uint16_t>((v >> 8) & 0xFF));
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
