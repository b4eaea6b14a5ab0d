#pragma once
// A smooth curve through a list of points (uniform Catmull-Rom), walked at
// an even speed: progress 0.5 is half of the curve's length, not half of its points.
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace sl {

class CatmullRomPath {
  public:
    CatmullRomPath() = default;
    // The curve passes through every point in order; fewer than two points make no curve.
    explicit CatmullRomPath(std::vector<Vec2> points);

    // The point at share `t` (0..1) of the length; outside 0..1 the curve's ends.
    Vec2 at(float t) const;
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    std::span<const Vec2> points() const { return points_; }

  private:
    Vec2 onSegment(std::size_t segment, float u) const;

    static constexpr int samplesPerSegment = 16;
    std::vector<Vec2> points_;
    std::vector<float> lengths_;  // length from the start to each sample
};

}  // namespace sl
