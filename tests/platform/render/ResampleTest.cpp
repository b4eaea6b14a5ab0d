// Sampling a picture for scaled, mirrored and turned draws: exact where pixels map one to
// one, clamped at the picture's edges, transparent outside it, and never reading or writing
// past the buffers it is given.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/render/Resample.h"

namespace sl {
namespace {

struct Pixels {
    std::vector<std::uint32_t> words;
    PixelRows rows;
    Pixels(int w, int h, std::uint32_t fill = 0) : words(static_cast<std::size_t>(w) * h, fill) {
        rows = {words.data(), w, h, w};
    }
    std::uint32_t& at(int x, int y) { return words[static_cast<std::size_t>(y * rows.width + x)]; }
};

Pixels numbered(int w, int h) {
    Pixels p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = 0xFF000000u | static_cast<std::uint32_t>(y << 8 | x);
    return p;
}

// A quarter turn of the target about a point maps target pixel centres on source ones.
Affine quarterTurn(int sourceHeight) {
    // target (x, y) shows source (y, sourceHeight - x): the picture turned clockwise.
    return {0, -1, 1, 0, 0, static_cast<float>(sourceHeight)};
}

TEST(ResampleTest, OneToOneMapsCopyExactlyMirroredOrNot) {
    Pixels source = numbered(7, 5);
    struct Case {
        bool flipH, flipV;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.flipH << c.flipV);
        Pixels target(7, 5);
        resample(source.rows, {0, 0, 7, 5},
                 stretchMap({0, 0, 7, 5}, {0, 0, 7, 5}, c.flipH, c.flipV), target.rows,
                 {0, 0, 7, 5});
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(target.at(x, y), source.at(c.flipH ? 6 - x : x, c.flipV ? 4 - y : y));
    }
    Pixels turned(5, 7);
    resample(source.rows, {0, 0, 7, 5}, quarterTurn(5), turned.rows, {0, 0, 5, 7});
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(turned.at(x, y), source.at(y, 4 - x)) << x << "," << y;
}

TEST(ResampleTest, ScalingBlendsNeighboursAndClampsAtTheEdges) {
    // Black and white halves, doubled: the seam is a blend, the outer pixels stay pure.
    Pixels source(2, 1);
    source.at(0, 0) = 0xFF000000u, source.at(1, 0) = 0xFFFFFFFFu;
    Pixels target(4, 1);
    resample(source.rows, {0, 0, 2, 1}, stretchMap({0, 0, 2, 1}, {0, 0, 4, 1}, false, false),
             target.rows, {0, 0, 4, 1});
    EXPECT_EQ(target.at(0, 0), 0xFF000000u);
    EXPECT_EQ(target.at(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(target.at(1, 0), 0xFF404040u);  // a quarter of the way, rounded
    EXPECT_EQ(target.at(2, 0), 0xFFBFBFBFu);
}

TEST(ResampleTest, APieceNeverTakesColourFromBesideIt) {
    // A nine-slice piece: the red middle column of a green picture, stretched.
    Pixels source(3, 3, 0xFF00FF00u);
    for (int y = 0; y < 3; ++y) source.at(1, y) = 0xFFFF0000u;
    Pixels target(10, 10);
    resample(source.rows, {1, 0, 1, 3}, stretchMap({1, 0, 1, 3}, {0, 0, 10, 10}, false, false),
             target.rows, {0, 0, 10, 10});
    for (std::uint32_t p : target.words) EXPECT_EQ(p, 0xFFFF0000u);
}

TEST(ResampleTest, OutsideTheTurnedPictureIsTransparentAndOutsideTheAreaUntouched) {
    Pixels source(20, 20, 0xFFFFFFFFu);
    const float r = degToRad(45);
    // Turned 45 degrees about the centre of a 40×40 target.
    Affine m{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    const Vec2 centre = m.apply({20, 20});
    m.tx = 10 - centre.x, m.ty = 10 - centre.y;
    Pixels target(40, 40, 0x12345678u);
    resample(source.rows, {0, 0, 20, 20}, m, target.rows, {5, 5, 30, 30});
    EXPECT_EQ(target.at(20, 20), 0xFFFFFFFFu);  // the middle
    EXPECT_EQ(target.at(5, 5), 0u);             // the area's corner, beyond the turned square
    EXPECT_EQ(target.at(4, 20), 0x12345678u);   // outside the area
    EXPECT_EQ(target.at(35, 20), 0x12345678u);
}

TEST(ResampleTest, EmptyOrOutlyingRectanglesAreSafe) {
    Pixels source = numbered(4, 4);
    Pixels target(4, 4, 7);
    // An area beyond the target writes nothing; an empty source clears the area.
    resample(source.rows, {0, 0, 4, 4}, {}, target.rows, {10, 10, 5, 5});
    EXPECT_EQ(target.at(3, 3), 7u);
    resample(source.rows, {9, 9, 3, 3}, {}, target.rows, {0, 0, 2, 2});
    EXPECT_EQ(target.at(1, 1), 0u);
    EXPECT_EQ(target.at(2, 2), 7u);
}

TEST(ResampleTest, AnyPlacementStaysWithinTheBuffers) {
    // Buffers of exactly their size: the address sanitizer catches a read or write past them.
    std::mt19937 random(12);
    std::uniform_real_distribution<float> angle(-180, 180), scale(0.05f, 6), shift(-300, 300);
    for (int i = 0; i < 300; ++i) {
        const int w = 1 + static_cast<int>(random() % 90), h = 1 + static_cast<int>(random() % 90);
        Pixels source = numbered(w, h);
        Pixels target(64, 48);
        const float r = degToRad(i % 3 == 0 ? 0 : angle(random)), s = scale(random);
        const Affine m{s * std::cos(r), s * std::sin(r), -s * std::sin(r),
                       s * std::cos(r), shift(random),   shift(random)};
        const PixelRect from{static_cast<int>(random() % 3), static_cast<int>(random() % 3), w, h};
        resample(source.rows, from, m, target.rows, {-5, -5, 80, 60});
        for (std::uint32_t p : target.words) EXPECT_TRUE(p == 0 || (p >> 24) == 0xFF) << i;
    }
}

}  // namespace
}  // namespace sl
