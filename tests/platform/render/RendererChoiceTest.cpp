/*
 * Checks how the choice between software and GPU drawing is made: from the driver's name, from a
 * setting, and from a verdict kept in a file. The second test rewrites one file step by step, so
 * its checks depend on their order.
 */
#include "platform/render/RendererChoice.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <fstream>
#include <string>

#include "platform/package/TestFiles.h"

namespace sl {
namespace {

TEST(RendererChoice, SoftwareRasterizersAreKnownByName) {
    // One hardware name mentions LLVM as well, so that word alone must not count as software.
    // SWRAST shows that capitals are accepted, and an empty name counts as hardware.
    const std::pair<const char*, bool> names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 / Software Rasterizer", true},
        {"SWRAST", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (auto [name, software] : names) EXPECT_EQ(isSoftwareRasterizer(name), software) << name;
}

TEST(RendererChoice, ASettingForcesEitherAndTheAutomaticChoiceIsRemembered) {
    EXPECT_EQ(parseRendererKind("auto"), RendererKind::automatic);
    EXPECT_EQ(parseRendererKind("gpu"), RendererKind::gpu);
    EXPECT_EQ(parseRendererKind("opengl"), std::nullopt);
    // A forced kind needs no file, so an empty path is enough here.
    EXPECT_TRUE(chooseSoftwareRenderer({RendererKind::software, {}}));
    EXPECT_FALSE(chooseSoftwareRenderer({RendererKind::gpu, {}}));

    test::TempDir dir;
    const auto file = dir.path() / "renderer-choice";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it.
    std::ofstream(file) << "gpu Some Card\n";
    EXPECT_FALSE(chooseSoftwareRenderer({RendererKind::automatic, file}));  // not probed again
    std::ofstream(file) << "software llvmpipe\n";
    EXPECT_TRUE(chooseSoftwareRenderer({RendererKind::automatic, file}));
    EXPECT_FALSE(chooseSoftwareRenderer({RendererKind::gpu, file}));  // the setting wins

    // A verdict nobody can read is found again (the dummy video driver has no OpenGL, so
    // software).
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Video must start after the driver variable is set, as SDL reads it when the subsystem is
    // initialised.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    std::ofstream(file) << "garbage\n";
    EXPECT_TRUE(chooseSoftwareRenderer({RendererKind::automatic, file}));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::ifstream again(file);
    std::string word;
    // The new verdict must have replaced the unreadable one. Only the first word is compared,
    // since a name may follow it.
    again >> word;
    EXPECT_EQ(word, "software");
}

}  // namespace
}  // namespace sl
