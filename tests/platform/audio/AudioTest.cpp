/*
 * Checks the sound layer from file bytes up to the mixer: lengths read from headers, cut files,
 * decoding into the device's format, and playback. Playback is tested twice: on a silent device
 * that follows the engine's fixed-step clock, and on SDL's dummy driver, which runs in real time
 * and so needs sleeps and polling. Input is either generated WAV silence or the game's own clips,
 * which must be present in the source tree. The driver tests set SDL_AUDIODRIVER before the device
 * is created and skip themselves when no driver opens.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioProbe.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTweens.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace sl {
namespace {

// A mono 16-bit WAV of silence.
std::vector<std::uint8_t> wav(double seconds, int rate = 22050) {
    // For example, wav(0.5) at 22050 Hz gives 11025 samples and, at two bytes each, 22050 bytes of
    // data.
    const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataSize = samples * 2;
    std::vector<std::uint8_t> b;
    auto put = [&](const void* p, std::size_t n) {
        const auto* c = static_cast<const std::uint8_t*>(p);
        b.insert(b.end(), c, c + n);
    };
    // Copies the value's own bytes, which matches WAV's little-endian fields on a little-endian
    // machine.
    auto u32 = [&](std::uint32_t v) { put(&v, 4); };
    auto u16 = [&](std::uint16_t v) { put(&v, 2); };
    // The RIFF size counts everything after itself: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data chunk's header make 36, plus the samples. The whole header is 44 bytes.
    put("RIFF", 4), u32(36 + dataSize), put("WAVE", 4);
    // Format 1 is plain PCM, followed by one channel, the rate, bytes per second, 2 bytes per
    // sample frame and 16 bits. The comma operator keeps the fields in this order.
    put("fmt ", 4), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    put("data", 4), u32(dataSize);
    b.resize(b.size() + dataSize, 0);
    return b;
}

// A file that cannot be opened gives an empty vector and no error, so a missing asset shows up
// only in the checks made on the bytes.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string sounds = std::string(STORYLOOM_SOURCE_DIR) + "/assets/Sounds/";

TEST(AudioProbe, ReadsLengthsFromHeaders) {
    EXPECT_NEAR(*probeAudioLength(wav(0.5)), 0.5, 1e-3);
    EXPECT_NEAR(*probeAudioLength(wav(2.0, 44100)), 2.0, 1e-3);
    const auto music = fileBytes(sounds + "Music/bg_music_1.ogg");
    ASSERT_FALSE(music.empty());
    const auto length = probeAudioLength(music);
    ASSERT_TRUE(length.has_value());
    EXPECT_GT(*length, 1.0);

    // Starts like an Ogg page but ends before the page header does, so the magic alone must not be
    // enough to give a length.
    const std::uint8_t junk[] = {'O', 'g', 'g', 'S', 0, 0, 1};
    EXPECT_FALSE(probeAudioLength(junk).has_value());
    EXPECT_FALSE(probeAudioLength({}).has_value());
    auto truncated = wav(1.0);
    // Keeps the 44-byte header and 22050 of the 44100 data bytes. The header still promises one
    // second; the probe must answer with what is there, 0.5 s.
    truncated.resize(44 + 22050);  // half the samples
    EXPECT_NEAR(*probeAudioLength(truncated), 0.5, 1e-3);
}

TEST(AudioProbe, TellsAnOggFileCutShort) {
    const auto music = fileBytes(sounds + "Music/bg_music_1.ogg");
    // Keeps the leading share of the file, so the end of the stream is lost while its start stays
    // valid Ogg.
    auto cut = [&](double share) {
        return std::vector<std::uint8_t>(music.begin(),
                                         music.begin() + static_cast<long>(music.size() * share));
    };
    EXPECT_FALSE(oggCutShort(music));
    EXPECT_TRUE(oggCutShort(cut(0.5)));
    EXPECT_TRUE(oggCutShort(cut(0.01)));
    EXPECT_FALSE(oggCutShort(wav(0.5)));  // not an Ogg file at all
}

// Each member is initialised from the ones above it, so their order matters: the engine first,
// then the device, the node and the source.
class SilentAudioTest : public testing::Test {
  protected:
    Engine engine{Clock::fixedStep()};
    AudioDevice& device =
        engine.setService(std::make_unique<AudioDevice>(engine, AudioDevice::Mode::silent));
    Node& node = engine.scenes().activeScene().createNode("speaker");
    AudioSource& source = node.addComponent<AudioSource>();
};

TEST_F(SilentAudioTest, PlaysForTheClipsLengthOnTheClock) {
    ASSERT_TRUE(device.silent());
    source.setClip(device.loadClip("half", wav(0.5)));
    source.play();
    EXPECT_TRUE(source.isPlaying());
    // At 1/60 s a frame, the 0.5 s clip lasts about 30 frames. Checking after 29 and 31 keeps
    // clear of rounding at the exact end.
    engine.runFrames(29);
    EXPECT_TRUE(source.isPlaying());
    engine.runFrames(2);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentAudioTest, LoopsUntilStoppedOrDisabled) {
    source.setClip(device.loadClip("half", wav(0.5)));
    source.setLoop(true);
    source.play();
    // 120 frames are two seconds, four times the clip's length.
    engine.runFrames(120);
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    source.play();
    // Played again first, so that it is disabling, and not the earlier stop, that ends the sound.
    source.setEnabled(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentAudioTest, BuiltInClipsLoadAndMissingOnesAreSilentWithOneLogLine) {
    LogRecorder log;
    AudioClipRef music = device.loadClip(sounds + "Music/bg_music_1.ogg");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->name(), "bg_music_1");
    EXPECT_GT(music->length(), 1.0);
    EXPECT_EQ(device.loadClip(sounds + "Music/bg_music_1.ogg"), music) << "cached";

    // The failure is remembered as well: both calls return null, but only the first one logs.
    EXPECT_EQ(device.loadClip("/nonexistent/x.ogg"), nullptr);
    EXPECT_EQ(device.loadClip("/nonexistent/x.ogg"), nullptr);
    EXPECT_EQ(log.count("/nonexistent/x.ogg"), 1);
    const std::uint8_t junk[] = {1, 2, 3};
    EXPECT_EQ(device.loadClip("junk", junk), nullptr);
    // A source accepts a null clip and plays nothing, so the result of a failed load can be handed
    // on unchecked.
    source.setClip(nullptr);
    source.play();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentAudioTest, TwoSourcesCrossFadeOnTheirOwnChannels) {
    AudioSource& other =
        engine.scenes().activeScene().createNode("other").addComponent<AudioSource>();
    AudioClipRef clip = device.loadClip("long", wav(10));
    // Both sources share one clip, so volume and playing state must belong to the source and not
    // to the clip.
    source.setClip(clip);
    other.setClip(clip);
    source.play();
    other.setVolume(0);
    other.play();
    auto& tweens = engine.service<TweenManager>();
    // With a linear ease the one-second fades are halfway after 30 frames, so both volumes pass
    // 0.5 together.
    fadeVolume(tweens, source, 0, 1.0).setEase(Ease::linear);
    fadeVolume(tweens, other, 1, 1.0).setEase(Ease::linear);
    engine.runFrames(30);
    EXPECT_NEAR(source.volume(), 0.5f, 0.02f);
    EXPECT_NEAR(other.volume(), 0.5f, 0.02f);
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(source.volume(), 0.0f);
    EXPECT_FLOAT_EQ(other.volume(), 1.0f);
    EXPECT_TRUE(source.isPlaying()) << "a fade to 0 does not stop the track";
    EXPECT_TRUE(other.isPlaying());
}

TEST_F(SilentAudioTest, OneShotsOverlapAndStopStopsThem) {
    AudioClipRef shot = device.loadClip("shot", wav(1));
    // One-shots need no clip set on the source and do not cut each other off. A single stop() has
    // to end both of them as well as the clip played afterwards.
    source.playOneShot(shot);
    source.playOneShot(shot, 0.5f);
    source.setClip(device.loadClip("long", wav(10)));
    source.play();
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
}

// Clips decode whole into the device's format, whatever their own rate and channels.
TEST(SoundDecoder, DecodesIntoTheDevicesFormatAtTheClipsLength) {
    const SDL_AudioSpec device = ChannelMixer::format();
    // Two bytes for each 16-bit sample. Dividing the decoded size by this gives seconds, which
    // must match the probed length to within 10 ms.
    const double bytesPerSecond = device.freq * device.channels * 2.0;
    auto click = fileBytes(sounds + "SFX/click.ogg");
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"mono WAV at 22 kHz", wav(0.5)},
        {"mono WAV at 48 kHz", wav(0.25, 48000)},
        {"Ogg Vorbis", click},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto decoded = decodeSound(c.bytes, device);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_NEAR(decoded->size() / bytesPerSecond, *probeAudioLength(c.bytes), 0.01);
    }
}

TEST(SoundDecoder, DamagedClipsFailOrGiveWhatTheyHave) {
    const SDL_AudioSpec device = ChannelMixer::format();
    auto bell = fileBytes(sounds + "SFX/door_bell.ogg");
    auto whole = decodeSound(bell, device);
    ASSERT_TRUE(whole);
    auto cut = bell;
    // The first 60 percent still holds the headers, so decoding succeeds with less sound than the
    // whole clip gives.
    cut.resize(cut.size() * 6 / 10);
    auto part = decodeSound(cut, device);
    ASSERT_TRUE(part);
    EXPECT_GT(part->size(), 0u);
    EXPECT_LT(part->size(), whole->size());
    auto headless = wav(0.5);
    // 20 bytes end inside the WAV header, and the 30 bytes below end inside the first Ogg page.
    // Without complete headers there is no format to decode from, so both fail.
    headless.resize(20);
    EXPECT_FALSE(decodeSound(headless, device));
    EXPECT_FALSE(decodeSound(std::vector<std::uint8_t>(bell.begin(), bell.begin() + 30), device));
}

// The real mixer on SDL's dummy driver (no sound card needed).
TEST(DeviceAudio, PlaysAndStopsOnTheMixer) {
    // Must come before the device is created, since SDL reads the variable when it opens audio.
    // The 1 replaces a value already set.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine{Clock::fixedStep()};
    AudioDevice& device = engine.service<AudioDevice>();
    if (device.silent()) GTEST_SKIP() << "no sound driver at all here";
    AudioSource& source = engine.scenes().activeScene().createNode("s").addComponent<AudioSource>();
    AudioClipRef clip = device.loadClip(sounds + "SFX/click.ogg");
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 0.01);
    source.setClip(clip);
    // The click is very short; looping keeps it from ending by itself before isPlaying is checked.
    source.setLoop(true);
    source.setVolume(0.25f);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
}

// Sounds started while the device is still opening keep their ids and move onto it.
TEST(DeviceAudio, SoundsStartedBeforeTheDeviceOpensMoveOntoIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine{Clock::fixedStep()};
    // Stands for a device that is slow to open: the device is given the future and cannot finish
    // opening until set_value() below.
    std::promise<void> opening;
    engine.setService(std::make_unique<AudioDevice>(engine, AudioDevice::Mode::device,
                                                    opening.get_future().share()));
    AudioDevice& device = engine.service<AudioDevice>();
    AudioClipRef music = device.loadClip(sounds + "Music/bg_music_1.ogg");
    AudioClipRef click = device.loadClip(sounds + "SFX/click.ogg");
    ASSERT_TRUE(music && click);
    // A loop at low volume, a paused loop and a one-shot: each state has to survive the move onto
    // the opened device.
    VoiceId tune = device.play(*music, true, 0.25f);
    VoiceId paused = device.play(*click, true, 1.0f);
    device.setPaused(paused, true);
    VoiceId shot = device.play(*click, false, 1.0f);
    EXPECT_TRUE(device.isPlaying(tune) && device.isPlaying(paused) && device.isPlaying(shot));
    // The checks after this use the ids handed out earlier. The one-shot may end by itself once
    // the driver runs, so only the loops are checked.
    opening.set_value();
    if (device.silent()) GTEST_SKIP() << "no sound driver at all here";
    EXPECT_TRUE(device.isPlaying(tune));
    EXPECT_FLOAT_EQ(device.volumeOf(tune), 0.25f);
    EXPECT_TRUE(device.isPlaying(paused));
    device.stop(tune);
    device.stop(paused);
    EXPECT_FALSE(device.isPlaying(tune));
    EXPECT_FALSE(device.isPlaying(paused));
    // A later sound may take a channel a moved one left; the old ids stay stale.
    VoiceId next = device.play(*click, true, 1.0f);
    EXPECT_TRUE(device.isPlaying(next));
    EXPECT_FALSE(device.isPlaying(tune));
}

// The dummy driver mixes for real on its own thread, so streams are decoded as they play.
class DeviceAudioTest : public testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (device.silent()) GTEST_SKIP() << "no sound driver at all here";
    }
    static void playFor(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Called from the initialiser of device, which runs before SetUp, so the variable is set
    // before the service is first created.
    static Engine& dummyDriver(Engine& engine) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return engine;
    }

    Engine engine{Clock::fixedStep()};
    AudioDevice& device = dummyDriver(engine).service<AudioDevice>();
};

TEST_F(DeviceAudioTest, MusicStreamsAndTwoTracksOverlapWhileEffectsPlayFromMemory) {
    AudioClipRef first = device.loadClip(sounds + "Music/bg_music_1.ogg");
    AudioClipRef second = device.loadClip(sounds + "Music/bg_music_2.ogg");
    AudioClipRef click = device.loadClip(sounds + "SFX/click.ogg");
    ASSERT_TRUE(first && second && click);
    // Clips at least this long are streamed, while the short click is held in memory. The checks
    // below rest on this music being long enough.
    ASSERT_GE(first->length(), AudioDevice::streamFromSeconds);
    EXPECT_TRUE(first->streamed());
    EXPECT_FALSE(click->streamed());
    VoiceId a = device.play(*first, true, 1.0f);
    // A track at volume 0 still counts as playing, as it does at the start of a cross-fade.
    VoiceId b = device.play(*second, true, 0.0f);
    VoiceId c = device.play(*click, false, 1.0f);
    EXPECT_TRUE(device.isPlaying(a) && device.isPlaying(b) && device.isPlaying(c));
    device.setVolume(a, 0.5f);
    EXPECT_FLOAT_EQ(device.volumeOf(a), 0.5f);
    // Gives the mixer's thread time to decode part of both streams, so that the stop hits a stream
    // in use.
    playFor(100);
    device.stop(a);
    EXPECT_FALSE(device.isPlaying(a));
    EXPECT_TRUE(device.isPlaying(b));
    device.setPaused(b, true);
    EXPECT_TRUE(device.isPlaying(b));  // paused is not ended
}

// The dummy driver consumes sound in real time: a short one-shot ends by itself.
TEST_F(DeviceAudioTest, AOneShotEndsByItselfAndALoopGoesOn) {
    AudioClipRef shot = device.loadClip("short", wav(0.05));
    AudioClipRef loop = device.loadClip("loop", wav(0.05, 44100));
    ASSERT_TRUE(shot && loop);
    VoiceId once = device.play(*shot, false, 1.0f);
    VoiceId again = device.play(*loop, true, 1.0f);
    EXPECT_TRUE(device.isPlaying(once));
    // Polls every 10 ms for up to about three seconds instead of sleeping for the exact 0.05 s, so
    // a slow machine still passes. The loop is just as long but must still be playing afterwards.
    for (int waited = 0; device.isPlaying(once) && waited < 3000; waited += 10) playFor(10);
    EXPECT_FALSE(device.isPlaying(once));
    EXPECT_TRUE(device.isPlaying(again));
}

TEST_F(DeviceAudioTest, MusicCutShortIsLoggedOnceAndLoopsWhatItHas) {
    auto music = fileBytes(sounds + "Music/bg_music_1.ogg");
    music.resize(music.size() * 6 / 10);
    // Created before the load, so the line is caught whether it is written on loading or on
    // playing.
    LogRecorder log;
    AudioClipRef cut = device.loadClip("cut_music", music);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->streamed());
    VoiceId voice = device.play(*cut, true, 1.0f);
    playFor(300);  // several passes through the mixer, none of them stuck
    EXPECT_TRUE(device.isPlaying(voice));
    device.stop(voice);
    voice = device.play(*cut, true, 1.0f);
    EXPECT_TRUE(device.isPlaying(voice));
    EXPECT_EQ(log.count("cut short"), 1);

    // Cut inside its headers: nothing can play, said once however often it is asked for.
    music.resize(200);
    AudioClipRef stump = device.loadClip("stump", music);
    // Both answers are accepted: no clip at all, or a clip whose play gives an invalid id. Either
    // way there must be exactly one log line with its name.
    if (stump) {
        EXPECT_FALSE(device.play(*stump, false, 1.0f).valid());
        EXPECT_FALSE(device.play(*stump, false, 1.0f).valid());
    }
    EXPECT_EQ(log.count("\"stump\""), 1);
}

}  // namespace
}  // namespace sl
