/*
 * These tests drive background music, sound effects, interface clicks and the home screen music on
 * a silent audio device whose time moves with engine frames. Each test requests a track or a
 * sound, runs the engine for a stretch of time, then reads volumes, play states and one-shot
 * counts to see where a fade has got to. Sound settings travel through a preference store in a
 * temporary folder, which the fixture hands to the static GamePlayerStore, so writing a setting
 * and having a handler act on it are separate steps.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "story/StoryScene.h"
#include "story/audio/BGMusicHandler.h"
#include "story/audio/HomeScreenBGM.h"
#include "story/audio/SFXController.h"
#include "story/audio/SoundEffectHandler.h"
#include "story/audio/SoundSettings.h"
#include "story/data/GamePlayerStore.h"

namespace sl {
namespace {

// Built-in clips come from the source tree's assets/Sounds (bg_music_1, bg_music_2, click…);
// sound runs on the silent driver, which keeps time by the fixed 1/60 s frames.
class MusicTest : public testing::Test {
  protected:
    MusicTest() : prefs(folder.path()) { GamePlayerStore::setPreferenceStore(&prefs); }
    // Both setters fill static state that outlives the fixture. The clip source may hold
    // references to a test's locals, and the store pointer refers to prefs, so both are cleared
    // before the members are destroyed.
    ~MusicTest() override {
        BGMusicHandler::setBookClipSource(nullptr);
        GamePlayerStore::setPreferenceStore(nullptr);
    }
    storytest::TempFolder folder;
    PreferenceStore prefs;
    Engine engine{Clock::fixedStep()};
    AudioDevice& device =
        engine.setService(std::make_unique<AudioDevice>(engine, AudioDevice::Mode::silent));
    // Members are built in declaration order, so the engine and its audio device already exist
    // when the handler is first asked for.
    BGMusicHandler& music = BGMusicHandler::Instance();

    // Adding half a frame before the cast rounds to the nearest frame: 2.9 s gives 174. Without
    // it, a product landing just under a whole number would lose a frame.
    void seconds(double s) { engine.runFrames(static_cast<int>(s * 60 + 0.5)); }
    AudioClipRef loadOrNull(const std::string& underSounds) {
        return device.loadClip(std::string(STORYLOOM_SOURCE_DIR) + "/assets/Sounds/" + underSounds);
    }
};

TEST_F(MusicTest, TheSameTrackAgainKeepsPlaying) {
    music.changeBGMusic("bg_music_1");
    AudioSource* track = music.activeTrack();
    ASSERT_NE(track, nullptr);
    seconds(1);
    music.changeBGMusic("bg_music_1");
    music.changeBGMusic("bg_music_1");
    EXPECT_EQ(music.activeTrack(), track);
    EXPECT_EQ(music.currentMusicID(), "bg_music_1");
    // One track plays and one is idle, so the repeated requests took nothing more from the pool of
    // two.
    EXPECT_EQ(music.idleTrackCount(), 1u);
    seconds(4);
    EXPECT_FLOAT_EQ(track->volume(), 1.0f);
    EXPECT_TRUE(track->isPlaying());
}

TEST_F(MusicTest, ANewTrackCrossFadesInAfterThreeSeconds) {
    music.changeBGMusic("bg_music_1");
    seconds(5);
    AudioSource* old = music.activeTrack();
    ASSERT_FLOAT_EQ(old->volume(), 1.0f);

    music.changeBGMusic("bg_music_2");
    AudioSource* fresh = music.activeTrack();
    ASSERT_NE(fresh, old);
    EXPECT_EQ(music.currentMusicID(), "bg_music_2");
    EXPECT_TRUE(fresh->isPlaying());
    // The old track is still fading at 2.9 s while the new one waits for the 3 s mark. By 4.1 s
    // the old one has finished and the new one is rising, and by 7.1 s it is at full volume.
    seconds(2.9);
    EXPECT_FLOAT_EQ(fresh->volume(), 0.0f) << "silent for FadeDuration - CrossDuration";
    EXPECT_GT(old->volume(), 0.0f);
    EXPECT_LT(old->volume(), 1.0f);
    seconds(1.2);
    EXPECT_GT(fresh->volume(), 0.0f);
    EXPECT_FLOAT_EQ(old->volume(), 0.0f);
    EXPECT_FALSE(old->isPlaying()) << "the faded track stops and goes back to the pool";
    EXPECT_EQ(music.idleTrackCount(), 1u);
    seconds(3);
    EXPECT_FLOAT_EQ(fresh->volume(), 1.0f);
}

TEST_F(MusicTest, AThirdChangeWithinTheFadeIsSkippedWithAWarning) {
    LogRecorder log;
    music.changeBGMusic("bg_music_1");
    seconds(1);
    music.changeBGMusic("bg_music_2");
    seconds(1);
    // One second after the second request, bg_music_1 is still fading out and bg_music_2 holds the
    // other track, so the pool has none to give.
    music.changeBGMusic("home_theme");
    EXPECT_EQ(log.count("BGM Changes too fast, trackpool is out of track!"), 1);
    EXPECT_EQ(music.activeTrack(), nullptr);
    // The id is cleared along with the track. If the refused id were kept, asking for it again
    // would look like the same music still playing and would be ignored.
    EXPECT_EQ(music.currentMusicID(), "");
    // Five seconds is longer than the fade, so tracks are back in the pool for the retry.
    seconds(5);
    music.changeBGMusic("home_theme");
    EXPECT_EQ(music.currentMusicID(), "home_theme") << "the same id later tries again";
}

TEST_F(MusicTest, AnUnknownIdFadesToSilenceAndTheBookIsAskedNext) {
    music.changeBGMusic("bg_music_1");
    seconds(5);
    AudioSource* old = music.activeTrack();
    music.changeBGMusic("no_such_track");
    EXPECT_EQ(music.activeTrack(), nullptr);
    EXPECT_EQ(music.currentMusicID(), "");
    seconds(4.1);
    EXPECT_FALSE(old->isPlaying());

    std::vector<std::string> asked;
    AudioClipRef bookClip =
        device.loadClip(std::string(STORYLOOM_SOURCE_DIR) + "/assets/Sounds/Music/bg_music_2.ogg");
    // The lambda holds references to asked and bookClip, so it must not be called once this test
    // body has ended.
    BGMusicHandler::setBookClipSource([&](std::string_view id) {
        asked.emplace_back(id);
        return bookClip;
    });
    music.changeBGMusic("book_track");
    EXPECT_EQ(asked, std::vector<std::string>{"book_track"});
    ASSERT_NE(music.activeTrack(), nullptr);
    EXPECT_EQ(music.activeTrack()->clip(), bookClip);

    // An empty clip reference picks the overload that takes a clip, not an id, and leaves no
    // active track.
    music.changeBGMusic(AudioClipRef{});
    EXPECT_EQ(music.activeTrack(), nullptr) << "no clip: silence";
}

TEST_F(MusicTest, MusicSwitchedOffPlaysSilentlyUntilSwitchedOn) {
    writeSoundSetting(GAME_DATA_PLAY_MUSIC_KEY, false);
    // The handler is told to take up the stored setting; the same pair of steps switches the music
    // on again below.
    music.updateBGMusicStatus();
    EXPECT_FALSE(music.soundOn());
    music.changeBGMusic("bg_music_1");
    // Eight seconds is past any fade-in seen above, so a volume of zero here comes from the switch
    // and not from an unfinished fade.
    seconds(8);
    AudioSource* track = music.activeTrack();
    EXPECT_TRUE(track->isPlaying());
    EXPECT_FLOAT_EQ(track->volume(), 0.0f);

    writeSoundSetting(GAME_DATA_PLAY_MUSIC_KEY, true);
    music.updateBGMusicStatus();
    seconds(2);
    EXPECT_GT(track->volume(), 0.0f);
    seconds(2);
    EXPECT_FLOAT_EQ(track->volume(), 1.0f);
}

TEST_F(MusicTest, TheHandlerSurvivesSceneChangesAndDuplicatesGo) {
    engine.scenes().registerScene("next", [](Scene&) {});
    engine.scenes().loadScene("next");
    EXPECT_EQ(&BGMusicHandler::Instance(), &music);
    Node& dup = engine.scenes().activeScene().createNode("dup");
    // A second handler on a scene node gives way to the existing one: after one frame its whole
    // node is gone and the instance is unchanged.
    dup.addComponent<BGMusicHandler>();
    engine.runFrame();
    EXPECT_EQ(engine.scenes().activeScene().find("dup"), nullptr);
    EXPECT_EQ(BGMusicHandler::instance(), &music);
}

class SoundTest : public MusicTest {
  protected:
    // The base fixture is built first, so the engine and its active scene are ready for this node.
    Node& sceneNode = engine.scenes().activeScene().createNode("SoundEffect");
    SoundEffectHandler& effects = sceneNode.addComponent<SoundEffectHandler>();
};

TEST_F(SoundTest, RowSoundsAndIndexedSoundsFollowTheSoundSetting) {
    // Index 0 has a clip, index 1 is an empty slot, and index 7 used below lies beyond the two
    // entries.
    effects.soundClips = {loadOrNull("SFX/purchase_chime.ogg"), nullptr};
    effects.PlaySoundEffect("door_bell");
    effects.PlaySoundEffectByIndex(0);
    EXPECT_EQ(effects.soundAudioSource()->playingOneShots(), 2);
    effects.PlaySoundEffectByIndex(1);  // unset entry
    effects.PlaySoundEffectByIndex(7);  // out of range
    effects.PlaySoundEffect("no_such_sound");
    EXPECT_EQ(effects.soundAudioSource()->playingOneShots(), 2);
    EXPECT_EQ(SoundEffectHandler::Instance(), &effects);

    // Stopping ends the two running one-shots, so the zero count below shows that nothing new was
    // started.
    effects.soundAudioSource()->stop();
    writeSoundSetting(GAME_DATA_PLAY_SOUND_KEY, false);
    // No refresh call stands between the write and this request, so the setting has to be looked
    // up when the sound is played.
    effects.PlaySoundEffect("door_bell");
    effects.PlaySoundEffectByIndex(0);
    EXPECT_EQ(effects.soundAudioSource()->playingOneShots(), 0);
}

TEST_F(SoundTest, InterfaceClicksSoundWhateverTheSetting) {
    writeSoundSetting(GAME_DATA_PLAY_SOUND_KEY, false);
    Node& node = engine.scenes().activeScene().createNode("SFX");
    SFXController& sfx = node.addComponent<SFXController>();
    ASSERT_EQ(SFXController::Instance(), &sfx);
    ASSERT_NE(sfx.clickSFX, nullptr);
    ASSERT_NE(sfx.cancelSFX, nullptr);
    sfx.PlayClickSFX();
    sfx.PlayCancelSFX();
    EXPECT_EQ(sfx.audioSource->playingOneShots(), 2);
}

TEST_F(SoundTest, HomeMusicFadesToItsLevelAndWritesTheSettingBack) {
    Node& home = engine.scenes().activeScene().createNode("HomeBGM");
    AudioSource& track = home.addComponent<AudioSource>();
    track.setClip(loadOrNull("Music/home_theme.ogg"));
    track.setLoop(true);
    // The track starts at zero, so the later 0.2 must come from the component's own fade.
    track.setVolume(0);
    track.play();
    HomeScreenBGM& bgm = home.addComponent<HomeScreenBGM>();
    EXPECT_TRUE(bgm.bgmOn());
    // No music setting was stored in this test, so this "true" was written when the component was
    // added.
    EXPECT_EQ(prefs.getString(GAME_DATA_PLAY_MUSIC_KEY), "true");
    seconds(4);
    EXPECT_FLOAT_EQ(track.volume(), 0.2f);

    bgm.MusicOFF();
    seconds(0.5);
    EXPECT_FLOAT_EQ(track.volume(), 0.0f);

    writeSoundSetting(GAME_DATA_PLAY_MUSIC_KEY, false);
    bgm.CheckMusicStatus();
    EXPECT_FALSE(bgm.bgmOn());
    // The wait is as long as the one that reached 0.2 above, which would reveal a fade-in started
    // by the status check.
    seconds(4);
    EXPECT_FLOAT_EQ(track.volume(), 0.0f);
    EXPECT_EQ(prefs.getString(GAME_DATA_PLAY_MUSIC_KEY), "false");
}

}  // namespace
}  // namespace sl
