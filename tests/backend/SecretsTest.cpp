// The server's secrets: none built in, random ones written on a first start, unusable ones
// refused, and a settings file that vanishes or breaks while running changes nothing.
#include "TestDatabase.h"
#include "backend/content/DataFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sl::backend {
namespace {
namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of the statement, so a DataFolder created on
// the next line reads the whole text. Existing content is replaced.
void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(ServerSecrets, AFirstStartWritesRandomSecretsOnlyTheServersUserCanRead) {
    test::TemporaryFolder folder, another;
    DataFolder data(folder.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(data.check().ok()) << data.check().error();
    const auto file = folder.path() / "secrets.json";
    ASSERT_TRUE(fs::exists(file));
    // The mask keeps the nine read, write and execute bits and drops set-uid and similar ones.
    // What remains must be exactly 0600: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Held on to so that the secrets of a second start and of another folder can be compared with
    // these.
    auto first = data.settings();
    EXPECT_EQ(first->receiptSecret.size(), 64u);
    EXPECT_EQ(first->socialLoginSecret.size(), 64u);
    EXPECT_NE(first->receiptSecret, first->socialLoginSecret);

    // The next start keeps them; another data folder gets its own.
    DataFolder again(folder.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(again.check().ok());
    EXPECT_EQ(again.settings()->receiptSecret, first->receiptSecret);
    DataFolder other(another.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(other.check().ok());
    EXPECT_NE(other.settings()->receiptSecret, first->receiptSecret);
}

// Each case is a pair of file contents that check() must refuse, with an error naming the file the
// operator has to correct.
TEST(ServerSecrets, MissingOrShortSecretsStopTheStartWithTheFileNamed) {
    // Stands for the acceptable secret, so the first two cases differ only in what is wrong with
    // the other one: too short in one, left out in the other.
    const std::string good(32, 'k');
    struct Case {
        const char* what;
        std::string settings, secrets;  // "" for no such file
        const char* named;
    };
    // An existing "{}" is refused, whereas a secrets.json that does not exist is created with
    // random values, as the first test shows. In the last case secrets.json is absent too, yet the
    // message must point at settings.json, where the short value stands.
    const Case cases[] = {
        {"short in secrets.json", "",
         R"({"receipt_secret": "short", "social_login_secret": ")" + good + "\"}", "secrets.json"},
        {"missing from secrets.json", "", R"({"receipt_secret": ")" + good + "\"}", "secrets.json"},
        {"empty secrets.json", "", "{}", "secrets.json"},
        {"short in settings.json", R"({"receipt_secret": "x"})", "", "settings.json"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that files written for one cannot affect the next.
        test::TemporaryFolder folder;
        if (!c.settings.empty()) write(folder.path() / "settings.json", c.settings);
        if (!c.secrets.empty()) write(folder.path() / "secrets.json", c.secrets);
        DataFolder data(folder.path(), std::chrono::milliseconds(0));
        Status checked = data.check();
        ASSERT_FALSE(checked.ok()) << c.what;
        EXPECT_NE(checked.error().find(c.named), std::string::npos)
            << c.what << ": " << checked.error();
    }
}

TEST(ServerSecrets, AVanishedOrBrokenSettingsFileKeepsTheLastGoodSettings) {
    test::TemporaryFolder folder;
    const std::string secret(40, 's');
    // Maintenance is true here and false in the later edits, so a reload that took any part of
    // them would show.
    const std::string settings = R"({"maintenance": true, "receipt_secret": ")" + secret +
                                 R"(", "social_login_secret": ")" + secret + "\"}";
    write(folder.path() / "settings.json", settings);
    // The edits below are followed at once by settings(), with no sleep; the zero interval is
    // there so that the files are looked at again without a wait.
    DataFolder data(folder.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(data.check().ok()) << data.check().error();
    EXPECT_FALSE(fs::exists(folder.path() / "secrets.json"));  // none needed

    auto expectUnchanged = [&](const char* what) {
        auto now = data.settings();
        EXPECT_EQ(now->receiptSecret, secret) << what;
        EXPECT_EQ(now->socialLoginSecret, secret) << what;
        EXPECT_TRUE(now->maintenance) << what;
    };
    fs::remove(folder.path() / "settings.json");
    expectUnchanged("deleted");
    // Cut off inside a key, so the text is not valid JSON even though "maintenance": false is
    // already complete in it.
    write(folder.path() / "settings.json", R"({"maintenance": false, "receipt)");
    expectUnchanged("cut short");
    // Valid JSON this time, but without secrets. Maintenance must stay true as well: the file is
    // turned down as a whole, not applied in part.
    write(folder.path() / "settings.json", R"({"maintenance": false})");
    expectUnchanged("secrets left out with no secrets.json");
}

}  // namespace
}  // namespace sl::backend
