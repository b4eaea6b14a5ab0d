// Textures the renderer takes over from a surface draw as those made from a copy of the
// pixels, at their own size and scaled, and turn empty when the renderer goes first.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/RenderFixture.h"

namespace sl::test {
namespace {

using TextureTest = RenderFixture;

// Opaque, half-transparent and clear pixels, as 0xRRGGBBAA.
const std::vector<std::uint32_t> pattern = {
    0xFF0000FF, 0x00FF0080, 0x0000FF00, 0xFFFFFFFF, 0x20406080, 0xFF8000FF, 0x00000000, 0x80808040,
    0x102030FF, 0xA0B0C0C0, 0xFFFF00FF, 0x00FFFF10, 0x123456FF, 0x654321FF, 0xFEDCBA80, 0x0F0F0FFF};

// Makes a surface from 0xRRGGBBAA words for adoptSurface to take over; nothing here frees it.
SDL_Surface* argbSurface(const std::vector<std::uint32_t>& rgba, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = rgba[static_cast<std::size_t>(y * w + x)];
            // Rows are found by the pitch, which counts bytes and may include padding, so the
            // pointer moves in bytes before it is read as 32-bit words. The shifts bring alpha to
            // the front: 0x20406080 becomes 0x80204060.
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                             y * s->pitch)[x] = (p << 24) | (p >> 8);
        }
    return s;
}

TEST_F(TextureTest, AdoptedSurfaceDrawsLikeCopiedPixels) {
    TextureRef copied = renderer.createTexture(4, 4, pattern);
    TextureRef adopted = renderer.adoptSurface(argbSurface(pattern, 4, 4), "adopted");
    ASSERT_TRUE(adopted && adopted->valid());
    EXPECT_EQ(adopted->width(), 4);
    // The pattern holds pixels with alpha below 255, so treating the surface as opaque would skip
    // the blending.
    EXPECT_FALSE(adopted->opaque());
    // 8 canvas units are the picture's own 4 pixels; 200 are a scaled copy of 100.
    for (float size : {8.0f, 200.0f}) {
        SCOPED_TRACE(size);
        Image& left = image(canvas, "copied", copied, {-200, 0}, {size, size});
        Image& right = image(canvas, "adopted", adopted, {200, 0}, {size, size});
        engine.runFrame();
        const PixelBuffer shot = renderer.capture();
        // Half the picture's width in screen pixels: size 8 gives 2, so the loops cover -2 to 1,
        // and size 200 gives 50 for -50 to 49. The two images are centred at x 170 and 370, so
        // equal offsets meet the same part of the picture. The match must be exact, with no
        // tolerance.
        const int half = static_cast<int>(size / 4);
        for (int y = -half; y < half; ++y)
            for (int x = -half; x < half; ++x)
                ASSERT_EQ(shot.at(170 + x, 480 + y), shot.at(370 + x, 480 + y))
                    << "at " << x << "," << y;
        // Two blank images would also match each other. At size 8 this pixel is the pattern's
        // third column and third row, an opaque yellow.
        EXPECT_NE(shot.at(370, 480), (Rgba8{0, 0, 0, 255})) << "something was drawn";
        // Both images go before the next size is tried, so that the next comparison sees only the
        // new pair.
        left.node().destroy();
        right.node().destroy();
        engine.runFrame();
    }
}

TEST_F(TextureTest, PixelsDrawnAtTheirOwnSizeAreHeldOnceAndStillMakeCopies) {
    TextureRef drawnFirst = renderer.adoptSurface(argbSurface(pattern, 4, 4), "drawn first");
    TextureRef scaledOnly = renderer.adoptSurface(argbSurface(pattern, 4, 4), "scaled only");
    Image& left = image(canvas, "drawn first", drawnFirst, {-200, 0}, {8, 8});
    engine.runFrame();
    // After a draw at its own size, the texture must hold its pixels once, not a second copy
    // beside them.
    EXPECT_EQ(drawnFirst->heldBytes(), drawnFirst->pixelBytes());
    // The same texture now has to supply a scaled copy, although it has already been drawn one to
    // one.
    left.node().setSize({200, 200});
    image(canvas, "scaled only", scaledOnly, {200, 0}, {200, 200});
    engine.runFrame();
    // The second texture was never drawn at its own size. Equal byte counts show that the earlier
    // draw left nothing extra behind, and the pixel loop below shows that it did not change the
    // scaled result.
    EXPECT_EQ(drawnFirst->heldBytes(), scaledOnly->heldBytes());
    const PixelBuffer shot = renderer.capture();
    for (int y = -50; y < 50; ++y)
        for (int x = -50; x < 50; ++x)
            ASSERT_EQ(shot.at(170 + x, 480 + y), shot.at(370 + x, 480 + y)) << x << "," << y;
}

TEST(Texture, KeptPastItsRendererTurnsEmpty) {
    // Declared outside the block so that both references outlive the engine and its renderer.
    TextureRef drawn, neverDrawn;
    {
        Engine engine{Clock::fixedStep()};
        Renderer& renderer = engine.service<Renderer>();
        // One texture gets drawn and the other does not, because both must turn empty whether or
        // not a frame has used them.
        drawn = renderer.adoptSurface(argbSurface(pattern, 4, 4), "drawn", false);
        neverDrawn = renderer.adoptSurface(argbSurface(pattern, 4, 4), "never drawn", false);
        Node& canvas = engine.scenes().activeScene().createNode("Canvas");
        canvas.addComponent<Canvas>();
        canvas.createChild("picture").addComponent<Image>(Sprite(drawn)).node().setSize({8, 8});
        engine.runFrame();
        EXPECT_TRUE(drawn->valid());
        EXPECT_TRUE(neverDrawn->valid());
    }
    // The engine was destroyed at the closing brace. The texture objects are still there to be
    // asked, but must report that they no longer hold a picture.
    EXPECT_FALSE(drawn->valid());
    EXPECT_FALSE(neverDrawn->valid());
}

}  // namespace
}  // namespace sl::test
