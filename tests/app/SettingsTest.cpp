/*
 * Checks how program settings are put together from two sources, the command line and a JSON file.
 * The parse helper turns a list of words into an argv for parseSettings, whose result holds either
 * Settings or a SettingsError. The fixture adds a temporary file and runs applySettingsFile on the
 * parsed settings, so its tests see which source wins and what is left at the default.
 */
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sl {
namespace {

// The pointers are taken after the insert, which may move the strings, and they point into args,
// which lives until parseSettings returns.
std::variant<Settings, SettingsError> parse(std::vector<std::string> args) {
    args.insert(args.begin(), "storyloom");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseSettings(static_cast<int>(argv.size()), argv.data());
}

TEST(Settings, ReadsFramesScreenshotsAndDataFolder) {
    auto r = parse({"--headless", "--frames", "12", "--screenshot", "3:a.png", "--screenshot",
                    "10:/tmp/b c.png", "--data-dir", "/tmp/x"});
    ASSERT_TRUE(std::holds_alternative<Settings>(r));
    const auto& s = std::get<Settings>(r);
    EXPECT_TRUE(s.headless);
    EXPECT_EQ(s.frames, 12);
    ASSERT_EQ(s.screenshots.size(), 2u);
    EXPECT_EQ(s.screenshots[1].frame, 10);
    EXPECT_EQ(s.screenshots[1].file, "/tmp/b c.png");
    EXPECT_EQ(s.dataDir, "/tmp/x");
}

TEST(Settings, RejectsBadScreenshotsAndUnknownDemos) {
    // In turn: a frame that is no number, no colon, no frame, no file, a negative frame, and a
    // letter after the digits.
    for (const char* bad : {"x:a.png", "3", ":a.png", "3:", "-1:a.png", "3x:a.png"}) {
        auto r = parse({"--screenshot", bad});
        ASSERT_TRUE(std::holds_alternative<SettingsError>(r)) << bad;
        EXPECT_EQ(std::get<SettingsError>(r).exitCode, 1);
    }
    EXPECT_TRUE(std::holds_alternative<SettingsError>(parse({"--demo", "nosuch"})));
}

TEST(Settings, PictureSideIsASettingWithinBounds) {
    EXPECT_EQ(std::get<Settings>(parse({})).maxPictureSide, 2048);
    EXPECT_EQ(std::get<Settings>(parse({"--max-picture-side", "4096"})).maxPictureSide, 4096);
    for (const char* bad : {"0", "15", "16385", "big"})
        EXPECT_TRUE(std::holds_alternative<SettingsError>(parse({"--max-picture-side", bad})))
            << bad;
}

// Help comes back as a SettingsError too, so the exit code of 0 is what tells it from a refused
// screenshot, which gives 1.
TEST(Settings, HelpIsNotAnError) {
    auto r = parse({"--help"});
    ASSERT_TRUE(std::holds_alternative<SettingsError>(r));
    EXPECT_EQ(std::get<SettingsError>(r).exitCode, 0);
    EXPECT_NE(std::get<SettingsError>(r).message.find("--headless"), std::string::npos);
    for (const char* option : {"--server", "--content", "--language", "--width", "--auto", "--transcript"})
        EXPECT_NE(std::get<SettingsError>(r).message.find(option), std::string::npos) << option;
}

// The process id in the name keeps test processes running at once off each other's file. The
// constructor only picks the name; the file exists once write is called.
class SettingsFileTest : public ::testing::Test {
  protected:
    SettingsFileTest() {
        file = std::filesystem::temp_directory_path() /
               ("storyloom-settings-" + std::to_string(::getpid()) + ".json");
    }
    ~SettingsFileTest() override { std::filesystem::remove(file); }
    void write(const std::string& text) { std::ofstream(file) << text; }
    // std::get throws if the arguments are refused. Each call overwrites problem, so check it
    // before the next one.
    Settings applied(std::vector<std::string> args) {
        Settings s = std::get<Settings>(parse(std::move(args)));
        problem = applySettingsFile(s, file);
        return s;
    }
    std::filesystem::path file;
    std::optional<std::string> problem;
};

TEST_F(SettingsFileTest, TheFileFillsWhatTheCommandLineLeftOpenAndDefaultsTheRest) {
    write(R"({"server": "https://play.example:9000", "language": "pt", "width": 720, "height": 1280,
              "socialLoginSecret": "s3"})");
    Settings s = applied({"--server", "http://10.0.0.2:8080", "--auto"});
    EXPECT_FALSE(problem);
    EXPECT_EQ(s.serverUrl, "http://10.0.0.2:8080") << "the command line wins";
    EXPECT_EQ(s.contentUrl, Settings::defaultContentUrl);
    EXPECT_EQ(s.language, "pt");
    EXPECT_EQ(s.windowWidth, 720);
    EXPECT_EQ(s.windowHeight, 1280);
    EXPECT_TRUE(s.autoAnswer);
    EXPECT_EQ(s.socialLoginSecret, "s3");

    // The same file is applied to a fresh parse: with --width given and no --height, the height is
    // 960 and not the file's 1280.
    Settings sized = applied({"--width", "300", "--content", "http://c/"});
    EXPECT_EQ(sized.windowWidth, 300);
    EXPECT_EQ(sized.windowHeight, 960) << "a size given on the command line is not mixed with the file's";
    EXPECT_EQ(sized.contentUrl, "http://c/");
}

TEST_F(SettingsFileTest, NoFileGivesTheDefaultsAndABrokenOneIsNamedAndIgnored) {
    Settings none = applied({});
    EXPECT_FALSE(problem);
    EXPECT_EQ(none.serverUrl, Settings::defaultServerUrl);
    // The server entry comes before the break, yet it must not be taken over: a file that fails to
    // parse contributes nothing.
    write(R"({"server": "http://x", )");
    Settings broken = applied({});
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(file.string()), std::string::npos);
    EXPECT_EQ(broken.serverUrl, Settings::defaultServerUrl);
}

}  // namespace
}  // namespace sl
