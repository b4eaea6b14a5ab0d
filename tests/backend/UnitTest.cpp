// The server's small pure pieces: forms, wallet rules, package paths, answer text.
#include "PackageBuilder.h"
#include "TestDatabase.h"
#include "backend/content/ContentLibrary.h"
#include "backend/content/ScriptPrices.h"
#include "backend/game/Crypto.h"
#include "backend/game/EconomyService.h"
#include "backend/game/TimeText.h"
#include "backend/game/Wallet.h"
#include "backend/http/ApiJson.h"
#include "backend/http/Form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace sl::backend {
namespace {

// A plus sign becomes a space and each %XX becomes one byte, so %C3%AD gives the two UTF-8 bytes
// of a single letter. A name with an empty value and a name with no equals sign both count as
// present. Since text() gives an empty string for an absent field too, has() is what tells the two
// apart.
TEST(ServerForm, ReadsEscapesAndPlusSigns) {
    auto form = Form::parse("name=Ana+Lu%C3%ADsa&empty=&flag&x=a%26b%3Dc");
    ASSERT_TRUE(form.ok());
    EXPECT_EQ(form->text("name"), "Ana Lu\xC3\xADsa");
    EXPECT_TRUE(form->has("empty"));
    EXPECT_EQ(form->text("empty"), "");
    EXPECT_TRUE(form->has("flag"));
    EXPECT_EQ(form->text("x"), "a&b=c");
    EXPECT_EQ(form->text("absent"), "");
}

TEST(ServerForm, RefusesWhatCannotBeReadOneWay) {
    // These bodies have no single reading: bad hex digits, an escape cut after one digit or none,
    // a repeated name, and a value without a name. The last one shows that names are decoded by
    // the same rules as values.
    for (const char* body : {"a=%zz", "a=%4", "a=%", "a=1&a=2", "=value", "%ZZ=1"})
        EXPECT_FALSE(Form::parse(body).ok()) << body;
    EXPECT_TRUE(Form::parse("").ok());
    // The empty piece between two ampersands is skipped, unlike "=value", which is refused for its
    // missing name.
    EXPECT_TRUE(Form::parse("a=1&&b=2").ok());
}

TEST(ServerForm, RefusesTextThatIsNotUtf8OrHoldsNul) {
    const char* refused[] = {
        "name=%FF",           // not a UTF-8 byte
        "name=a%00b",         // NUL would cut the text in PostgreSQL
        "name=%C3",           // cut sequence
        "name=%C0%AF",        // overlong '/'
        "name=%ED%A0%80",     // surrogate
        "name=%F4%90%80%80",  // past U+10FFFF
        "name=%80",           // continuation byte alone
        "na%FFme=x",          // field names too
    };
    for (const char* body : refused) EXPECT_FALSE(Form::parse(body).ok()) << body;
    // Valid sequences of two, three and four bytes must pass, so the check above cannot be met by
    // refusing everything outside ASCII.
    for (const char* body : {"name=Lu%C3%ADsa", "name=%E2%82%AC", "name=%F0%9F%98%80"})
        EXPECT_TRUE(Form::parse(body).ok()) << body;
}

// A configuration with just the key limit and the seconds per free key set; the other settings
// keep their defaults.
GameConfig rules(int max, int period) {
    GameConfig c;
    c.maxFreeKeyCount = max;
    c.eachFreeKeyTime = period;
    return c;
}

TEST(ServerWallet, FreeKeysFollowTheGamesOwnRules) {
    struct Case {
        const char* what;
        std::int64_t keys, due, now;
        int granted;
        std::int64_t keysAfter, dueAfter;
    };
    // With a period of 100, a key due at 1000 and the time at 1250, keys fell due at 1000, 1100
    // and 1200, so three are granted and the next is due at 1300. When the limit stops the grant,
    // the due time moves by the granted keys alone: 3 keys grow to 5 and 1000 becomes 1200,
    // however late it is. A due time of 0 means no timer, so one starts at 500 + 100 and nothing
    // is granted yet.
    const GameConfig c = rules(5, 100);
    const Case cases[] = {
        {"2.5 periods late", 1, 1000, 1250, 3, 4, 1300},
        {"not yet due", 1, 1000, 999, 0, 1, 1000},
        {"due exactly now", 1, 1000, 1000, 1, 2, 1100},
        {"capped at the maximum", 3, 1000, 99999, 2, 5, 1200},
        {"at the maximum nothing moves", 5, 1000, 99999, 0, 5, 1000},
        {"no timer yet starts one", 2, 0, 500, 0, 2, 600},
    };
    for (const Case& k : cases) {
        AccountRecord a;
        a.keys = k.keys;
        a.freeKeyDue = k.due;
        EXPECT_EQ(grantDueFreeKeys(a, k.now, c), k.granted) << k.what;
        EXPECT_EQ(a.keys, k.keysAfter) << k.what;
        EXPECT_EQ(a.freeKeyDue, k.dueAfter) << k.what;
    }
}

TEST(ServerWallet, SpendingBelowTheMaximumStartsThePeriodOnce) {
    const GameConfig c = rules(5, 100);
    AccountRecord a;
    a.keys = 5;
    // Going from 5 keys to 3 drops below the limit, so the period starts at the time of spending:
    // 1000 + 100.
    EXPECT_TRUE(spendKeys(a, 2, 1000, c));
    EXPECT_EQ(a.freeKeyDue, 1100);
    EXPECT_TRUE(spendKeys(a, 1, 1050, c));  // already below: the running period stays
    EXPECT_EQ(a.freeKeyDue, 1100);
    // Two keys are left and three are asked for. A refused purchase must leave the balance as it
    // was, not take what is there.
    EXPECT_FALSE(spendKeys(a, 3, 1060, c));
    EXPECT_EQ(a.keys, 2);
    EXPECT_FALSE(spendGems(a, 1));
    // A negative amount would add keys if it were simply subtracted, so it is refused.
    EXPECT_FALSE(spendKeys(a, -1, 1060, c));
}

TEST(ServerWallet, TheDailyPeriodTurnsAtTheConfiguredHour) {
    GameConfig c;
    c.dailyRefreshHourUtc = 6;
    // A whole number of days since the epoch is midnight UTC, so the hours added below are hours
    // of that day.
    const std::int64_t day = 20000 * 86400;
    EXPECT_EQ(nextDailyRefresh(day + 5 * 3600, c), day + 6 * 3600);
    // The refresh hour itself already belongs to the new period, so at exactly 06:00 the next
    // refresh is tomorrow's.
    EXPECT_EQ(nextDailyRefresh(day + 6 * 3600, c), day + 86400 + 6 * 3600);
    // 05:00 and 07:00 lie on either side of the 06:00 turn, so their period numbers differ by one
    // although the date is the same.
    EXPECT_EQ(dailyPeriod(day + 5 * 3600, c) + 1, dailyPeriod(day + 7 * 3600, c));
}

TEST(ServerChoiceContent, ReadsOnlyTheGamesChoiceKeys) {
    EXPECT_EQ(parseChoiceContent("row_57_choice_2"), (std::pair{57, 2}));
    // Both numbers must be there and consist of digits alone: a missing one, a letter, a sign or a
    // trailing character makes the whole key unreadable.
    for (const char* bad : {"", "row_57", "row__choice_2", "row_a_choice_2", "row_5_choice_",
                            "row_-5_choice_2", "row_5_choice_2x", "choice_2"})
        EXPECT_FALSE(parseChoiceContent(bad).has_value()) << bad;
}

TEST(ServerTimeText, WritesUtcWithAZoneMark) {
    EXPECT_EQ(formatUtc(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(formatUtc(1750000000), "2025-06-15T15:06:40Z");
}

TEST(ServerAnswerText, ShieldsTheFailureMarkersInValuesOnly) {
    // "Terror" holds the marker inside a longer word, and the key "maintenance_message" holds the
    // other one. Values have to be shielded wherever the marker appears, while keys must stay as
    // the game looks them up.
    Json j = {{"game_name", "Terror"},
              {"maintenance_message", "maintenance at noon"},
              {"list", {"error", "fine"}}};
    std::string text = dumpJson(j);
    EXPECT_EQ(text.find("error"), std::string::npos) << text;
    EXPECT_NE(text.find("\"maintenance_message\""), std::string::npos) << text;
    EXPECT_EQ(Json::parse(text), j);  // any JSON reader gets the same values back
    // An intended failure answer goes through dumpMarkerJson, which must leave the marker readable
    // in the raw text.
    EXPECT_NE(dumpMarkerJson(resultJson("token error", "401")).find("token error"),
              std::string::npos);
    // Bytes a player typed that are not UTF-8 do not break the answer.
    EXPECT_NO_THROW(dumpJson(Json{{"game_name", std::string("\xff\xfe")}}));
}

TEST(ServerPackagePaths, FolderSegmentsThatCouldLeaveTheirFolderAreRefused) {
    // The rule is stricter than path safety needs: "a b" could not leave its folder, yet the space
    // is refused as well.
    for (const char* bad : {"..", ".", "", "a/b", "a\\b", "a b"})
        EXPECT_FALSE(ContentLibrary::isPlainName(bad)) << bad;
}

// The server serves what the game can read, by the game's own reader's rules.
TEST(ServerPackageReading, PackagesTheGameWouldRefuseAreNeitherListedNorServed) {
    test::TemporaryFolder folder;
    // The packages are written under common but asked for as Windows below, so the test also needs
    // the library to look in common for a platform.
    const auto patch = folder.path() / "common" / "1.0.0";
    const test::TestAsset chapter{"text", "Chapter 1", "text/c1.json", "{}", ""};
    struct Case {
        const char* name;
        std::string manifestName;
        test::TestAsset asset;
    };
    // Each case breaks one rule. In the first four the manifest name matches the file name and the
    // asset is at fault; in the last the asset is good but the manifest names another package.
    const Case cases[] = {
        {"escaping", "escaping", {"text", "Chapter 1", "../Chapter 1.json", "{}", ""}},
        {"control", "control", {"text", "Chapter 1", "text/c\x01.json", "{}", ""}},
        {"kind", "kind", {"movie", "Chapter 1", "text/c1.json", "{}", ""}},
        {"digest", "digest", {"text", "Chapter 1", "text/c1.json", "{}", "not-a-digest"}},
        {"renamed", "book_9.en", chapter},
    };
    for (const Case& c : cases) test::writePackage(patch / c.name, c.manifestName, {c.asset});
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the library looks.
    std::ofstream(patch / "notzip") << "not a zip";
    test::writePackage(patch / "good", "good", {chapter}, 12);

    ContentLibrary library(folder.path());
    for (const char* name : {"escaping", "control", "kind", "digest", "renamed", "notzip"})
        EXPECT_FALSE(library.package("Windows", "1.0.0", name).ok()) << name;
    auto good = library.package("Windows", "1.0.0", "good");
    ASSERT_TRUE(good.ok()) << good.error();
    EXPECT_EQ((*good)->version, 12u);
    EXPECT_EQ((*good)->sha256, sha256Hex((*good)->bytes));
}

TEST(ServerScriptPrices, ReadsTextAndImageChoicePricesOfEachRowsLine) {
    // The last two arguments come back as the prices: 4 for the text choice and 6 for the image
    // choice.
    auto prices = readChapterPrices(test::pricedChapterScript(1, 1, 4, 6));
    ASSERT_TRUE(prices.ok()) << prices.error();
    EXPECT_EQ(prices->at({ChoiceList::text, 5, 2}), 4);
    // A free choice is listed with price 0, not left out, so a reader can tell it from a choice
    // that does not exist.
    EXPECT_EQ(prices->at({ChoiceList::text, 5, 1}), 0);
    EXPECT_EQ(prices->at({ChoiceList::image, 9, 1}), 6);
    EXPECT_FALSE(prices->contains({ChoiceList::image, 5, 2}));
    // Valid JSON of the wrong shape is an error, not an empty price list.
    EXPECT_FALSE(readChapterPrices("[1,2]").ok());
}

}  // namespace
}  // namespace sl::backend
