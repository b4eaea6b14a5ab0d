/*
 * Writes a package with one picture and one sound, opens it again and loads both through an
 * engine. A repeated load must give back an equal reference, and a name the package lacks must
 * give an empty result and a log message. The engine gets a silent audio device before anything is
 * loaded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/package/PackageMedia.h"
#include "platform/package/PackageWriter.h"
#include "platform/package/TestFiles.h"

namespace sl {
namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> builtInSound(const char* file) {
    std::ifstream in(std::filesystem::path(STORYLOOM_SOURCE_DIR) / "assets/Sounds/SFX" / file,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PackageMedia, PicturesBecomeTexturesAndSoundsClips) {
    test::TempDir dir;
    PackageWriter w("book_1.en", 1);
    ASSERT_TRUE(w.add(AssetKind::image, "bg_1", "images/bg_1.png", test::tinyPng()));
    ASSERT_TRUE(
        w.add(AssetKind::audio, "door_bell", "audio/door_bell.ogg", builtInSound("door_bell.ogg")));
    ASSERT_TRUE(w.write(dir / "p"));
    auto package = Package::open(dir / "p");
    ASSERT_TRUE(package);

    Engine engine{Clock::fixedStep()};
    engine.setService(std::make_unique<AudioDevice>(engine, AudioDevice::Mode::silent));
    TextureRef texture = loadTexture(engine, **package, "bg_1");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->height(), 3);
    EXPECT_EQ(loadTexture(engine, **package, "bg_1"), texture);

    AudioClipRef clip = loadAudioClip(engine, **package, "door_bell");
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 1.0);
    EXPECT_EQ(loadAudioClip(engine, **package, "door_bell"), clip);

    // The recorder starts after the good loads, so the count of 2 stands for one message per
    // failed load.
    LogRecorder log;
    EXPECT_FALSE(loadAudioClip(engine, **package, "missing"));
    EXPECT_FALSE(loadTexture(engine, **package, "missing"));
    EXPECT_EQ(log.count("missing"), 2);
}

}  // namespace
}  // namespace sl
