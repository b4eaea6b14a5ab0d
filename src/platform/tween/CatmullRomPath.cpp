/*
 * Samples the curve once on construction and keeps the running length at each sample, then answers
 * at() by searching that table. at() turns a share of the length into a segment and a position
 * inside it, and onSegment() evaluates the curve there. The lengths are sums of straight pieces,
 * so the even speed is a close approximation.
 */
#include "platform/tween/CatmullRomPath.h"

#include <algorithm>

namespace sl {

CatmullRomPath::CatmullRomPath(std::vector<Vec2> points) : points_(std::move(points)) {
    if (points_.size() < 2) return;
    const std::size_t segments = points_.size() - 1;
    lengths_.reserve(segments * samplesPerSegment + 1);
    lengths_.push_back(0);
    Vec2 previous = points_.front();
    for (std::size_t s = 0; s < segments; ++s)
        for (int i = 1; i <= samplesPerSegment; ++i) {
            const Vec2 p = onSegment(s, static_cast<float>(i) / samplesPerSegment);
            lengths_.push_back(lengths_.back() + (p - previous).length());
            previous = p;
        }
}

// Gives points_[s] at u = 0 and points_[s + 1] at u = 1, so s must be below the number of
// segments.
Vec2 CatmullRomPath::onSegment(std::size_t s, float u) const {
    // The ends repeat their point, so the curve starts and stops along its first and last legs.
    const Vec2 p0 = points_[s == 0 ? 0 : s - 1];
    const Vec2 p1 = points_[s];
    const Vec2 p2 = points_[s + 1];
    const Vec2 p3 = points_[std::min(s + 2, points_.size() - 1)];
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
           0.5f;
}

Vec2 CatmullRomPath::at(float t) const {
    if (points_.empty()) return {};
    if (points_.size() < 2 || t <= 0) return points_.front();
    if (t >= 1 || length() <= 0) return t >= 1 ? points_.back() : points_.front();
    const float wanted = t * length();
    const auto next = std::upper_bound(lengths_.begin(), lengths_.end(), wanted);
    // `wanted` is above the first entry, 0, so subtracting 1 cannot wrap. The cap keeps sample + 1
    // inside the table when rounding puts `wanted` at the full length.
    const std::size_t sample =
        std::min(static_cast<std::size_t>(next - lengths_.begin()) - 1, lengths_.size() - 2);
    const float span = lengths_[sample + 1] - lengths_[sample];
    const float within = span > 0 ? (wanted - lengths_[sample]) / span : 0;
    const std::size_t segment = sample / samplesPerSegment;
    // With 16 samples per segment, sample 20 and within 0.5 give segment 1 and u = 4.5 / 16 =
    // 0.28125.
    const float u = (static_cast<float>(sample % samplesPerSegment) + within) / samplesPerSegment;
    return onSegment(segment, u);
}

}  // namespace sl
