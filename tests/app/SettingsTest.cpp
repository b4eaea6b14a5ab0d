#include "app/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sl {
namespace {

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
    for (const char* bad : {"x:a.png", "3", ":a.png", "3:", "-1:a.png", "3x:a.png"}) {
        auto r = parse({"--screenshot", bad});
        ASSERT_TRUE(std::holds_alternative<SettingsError>(r)) << bad;
        EXPECT_EQ(std::get<SettingsError>(r).exitCode, 1);
    }
    EXPECT_TRUE(std::holds_alternative<SettingsError>(parse({"--demo", "nosuch"})));
}

TEST(Settings, HelpIsNotAnError) {
    auto r = parse({"--help"});
    ASSERT_TRUE(std::holds_alternative<SettingsError>(r));
    EXPECT_EQ(std::get<SettingsError>(r).exitCode, 0);
    EXPECT_NE(std::get<SettingsError>(r).message.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace sl
