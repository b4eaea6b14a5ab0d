/*
 * Feeds the linter chapters and packages and compares the diagnostics it prints, mostly as whole
 * lines, so wording, order and position are part of what is checked. Most tests build a
 * MemoryPackage, add the chapter and let lintLines run the linter and sort the result; the demo
 * books and the packing test use real folders instead. Positions are line and column counted from
 * 1, and the helpers place rows so that these are easy to work out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/package/TestFiles.h"
#include "tools/lint/Linter.h"
#include "tools/pack/Packer.h"

namespace sl::tools {
namespace {

// A package held in memory: asset name → text (pictures and templates only need a name).
struct MemoryPackage {
    // Keyed by kind and name together, so an image and a template may share a name; adding the
    // same pair again replaces the text.
    std::map<std::pair<AssetKind, std::string>, std::string> texts;

    // Returns the package itself so that calls can be chained. The default text is an empty JSON
    // object, enough for assets that only have to exist.
    MemoryPackage& add(AssetKind kind, std::string name, std::string text = "{}") {
        texts[{kind, std::move(name)}] = std::move(text);
        return *this;
    }
    LintPackage view() const {
        std::vector<LintAsset> assets;
        for (const auto& [key, text] : texts) assets.push_back({key.first, key.second, key.second});
        // The reader keeps its own copy of the texts, so the view does not depend on this object
        // staying alive or unchanged.
        auto copy = texts;
        return LintPackage("book_9.en", std::move(assets),
                           [copy](const LintAsset& a) -> Result<std::string> {
                               // at() throws for an unknown key, but the assets listed above come
                               // from the same map.
                               return copy.at({a.kind, a.name});
                           });
    }
};

// The lines lint prints for one chapter (file "Chapter 1"), in order.
std::vector<std::string> lintLines(const std::string& chapter, MemoryPackage package = {}) {
    package.add(AssetKind::text, "Chapter 1", chapter);
    LintPackage view = package.view();
    Diagnostics found;
    lintPackage(view, {&view}, found);
    // Sorting gives the expected lists a fixed order, by place in the file rather than by the
    // order in which the checks ran.
    sortDiagnostics(found);
    std::vector<std::string> lines;
    for (const Diagnostic& d : found) lines.push_back(d.text());
    return lines;
}

std::string rows(const std::string& list) {
    return R"({"book_id": 9, "chapter_id": 1, "actionList": [)" + list + "]}";
}

constexpr const char* endRow = R"({"des_id": 99, "action": {"dialog": [{"type_id": 8}]}})";

struct ScriptCase {
    const char* name;
    std::string rows;
    // The complete output in sorted order; an empty list means that the chapter must give no
    // diagnostics.
    std::vector<std::string> lines;
};

// One row per line, so that each problem's line is its row's.
TEST(Lint, FindsEachScriptProblemAtItsRow) {
    // A problem with a value points at the value: in {"des_id": 1, "next_des_id": 5} the 5 is the
    // 30th character, hence 2:30. A problem with a whole row points at column 1. A stopped story
    // often brings a second line, because the rows behind it are no longer reached. The empty
    // dialog list does this too, although its default link names des_id 99.
    const std::vector<ScriptCase> cases = {
        {"clean",
         "{\"des_id\": 1, \"next_des_id\": 99},\n" + std::string(endRow),
         {}},
        {"default link to no row",
         "{\"des_id\": 1, \"next_des_id\": 5},\n" + std::string(endRow),
         {"Chapter 1:2:30: error: des_id 1: next_des_id 5 names no row: the story stops here, and "
          "this is not the chapter's end",
          "Chapter 1:3:1: warning: des_id 99: no path from the first row reaches this row"}},
        {"default link backwards and to itself",
         "{\"des_id\": 1, \"next_des_id\": 2},\n{\"des_id\": 2, \"next_des_id\": 1},\n"
         "{\"des_id\": 3, \"next_des_id\": 3},\n" + std::string(endRow),
         {"Chapter 1:3:30: error: des_id 2: next_des_id 1 leads back to an earlier row (loops "
          "need a choice or a load-row jump): the story stops here, and this is not the "
          "chapter's end",
          "Chapter 1:4:1: warning: des_id 3: no path from the first row reaches this row (nor "
          "the row after it, des_id 99)",
          "Chapter 1:4:30: error: des_id 3: next_des_id 3 is the row itself: the story stops "
          "here, and this is not the chapter's end"}},
        {"a choice to no row",
         "{\"des_id\": 1, \"action\": {\"dialog\": [{\"text_choice\": [{\"choice_id\": 2, "
         "\"choice_next_desc_id\": 7}]}]}},\n" + std::string(endRow),
         {"Chapter 1:2:94: error: des_id 1: text choice 2 leads to des_id 7, which no row "
          "carries (taking it enters the first row)",
          "Chapter 1:3:1: warning: des_id 99: no path from the first row reaches this row"}},
        {"only a paid choice leads to the end",
         "{\"des_id\": 1, \"action\": {\"dialog\": [{\"text_choice\": [{\"choice_next_desc_id\": "
         "99, \"gem\": 5}]}]}},\n" + std::string(endRow),
         {"Chapter 1:2:1: warning: des_id 1: every path from the first row to the chapter's end "
          "takes a paid choice"}},
        {"an empty dialog list",
         "{\"des_id\": 1, \"next_des_id\": 99, \"action\": {\"dialog\": []}},\n" +
             std::string(endRow),
         {"Chapter 1:2:55: error: des_id 1: the dialog list is empty: the row shows no line",
          "Chapter 1:3:1: warning: des_id 99: no path from the first row reaches this row"}},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(lintLines(rows("\n" + c.rows)), c.lines) << c.name;
}

TEST(Lint, LoadRowJumpsFollowTheValuesTheScriptSaves) {
    // 1 saves 3 under "route", 2 jumps on it; 3 saves 2 and jumps back: a circle of jumps.
    std::string circle = rows(R"(
{"des_id": 1, "next_des_id": 2, "action": {"key_data": [{"data_key": "SAVE_route", "data_value": "3"}]}},
{"des_id": 2, "next_des_id": 99, "action": {"key_data": [{"data_key": "ACTION_LOAD_ROW_BY_KEY", "data_value": "route"}]}},
{"des_id": 3, "next_des_id": 99, "action": {"key_data": [{"data_key": "SAVE_route", "data_value": "2"}, {"data_key": "ACTION_LOAD_ROW_BY_KEY", "data_value": "route"}]}},
)" + std::string(endRow));
    EXPECT_EQ(lintLines(circle),
              (std::vector<std::string>{
                  "Chapter 1:3:57: error: des_id 2: load-row jumps can go round in a circle "
                  "without showing a line: through des_id 2, 3"}));

    // The value 40 names no row, and no line is expected for it; only the key that nothing here
    // saves is reported. That is a warning, since an earlier chapter may supply it.
    std::string lost = rows(R"(
{"des_id": 1, "next_des_id": 2, "action": {"key_data": [{"data_key": "SAVE_route", "data_value": "40"}]}},
{"des_id": 2, "next_des_id": 99, "action": {"key_data": [{"data_key": "ACTION_LOAD_ROW_BY_KEY", "data_value": "route"}, {"data_key": "ACTION_LOAD_ROW_BY_KEY", "data_value": "elsewhere"}]}},
)" + std::string(endRow));
    EXPECT_EQ(lintLines(lost),
              (std::vector<std::string>{
                  "Chapter 1:3:57: warning: des_id 2: the load-row key \"elsewhere\" is saved by "
                  "no row of this chapter: the jump happens only when an earlier chapter saved "
                  "it"}));
}

TEST(Lint, NamesWhatThePackageLacks) {
    std::string chapter = rows(R"(
{"des_id": 1, "next_des_id": 2, "action": {"background": {"bg_image": "bg_cafe"}, "dialog": [{"type_id": 1, "char_id": 2}]}},
{"des_id": 2, "next_des_id": 3, "action": {"background": {"bg_image": "bg_gone"}, "dialog": [{"type_id": 0, "char_id": 4}]}},
{"des_id": 3, "next_des_id": 4, "action": {"audio": {"audio_name": "no_such_sound"}, "music": {"music_id": 77}, "dialog": [{"type_id": 4, "image_choice": [{"choice_obj_id": 6, "choice_next_desc_id": 4}]}]}},
{"des_id": 4, "next_des_id": 99, "action": {"key_data": [{"data_key": "CHOOSE_CHAR_HAIR_KEY", "data_value": "hair_3"}]}},
)" + std::string(endRow));
    // The outfit picture hair_3 is present, but a hair picture also needs its back part, so
    // hair_3_back is still reported.
    MemoryPackage package;
    package.add(AssetKind::image, "bg_cafe").add(AssetKind::nodeTemplate, "char_2");
    package.add(AssetKind::image, "hair_3");
    // Sounds and music are looked up among the app's sounds, the rest in the package, and the
    // message says which.
    EXPECT_EQ(lintLines(chapter, package),
              (std::vector<std::string>{
                  "Chapter 1:3:71: error: des_id 2: the background picture \"bg_gone\" is not in "
                  "the package book_9.en",
                  "Chapter 1:3:120: error: des_id 2: the character template \"myChar_4\" is not "
                  "in the package book_9.en",
                  "Chapter 1:4:68: error: des_id 3: the sound \"Sounds/SFX/no_such_sound\" is not "
                  "among the app's sounds",
                  "Chapter 1:4:108: error: des_id 3: the music \"Sounds/Music/bg_music_77\" is "
                  "not among the app's sounds",
                  "Chapter 1:4:174: error: des_id 3: the choice template \"image_choice_6\" is "
                  "not in the package book_9.en",
                  "Chapter 1:5:57: error: des_id 4: the outfit picture \"hair_3_back\" is not in "
                  "the package book_9.en",
              }));
}

TEST(Lint, LabelKeysMustBeInEveryTable) {
    // The two tables differ by the key bye, and the template asks for a key that neither holds.
    MemoryPackage package;
    package.add(AssetKind::text, "language_en",
                R"({"items": [{"key": "hello", "value": "Hello"}, {"key": "bye", "value": "Bye"}]})");
    package.add(AssetKind::text, "language_pt", R"({"items": [{"key": "hello", "value": "Olá"}]})");
    package.add(AssetKind::nodeTemplate, "sign",
                R"({"name": "sign", "components": [{"type": "LocalizatedUIText",
                    "settings": {"LocalizationTextKey": "welcome"}}]})");
    std::vector<std::string> lines = lintLines(rows(endRow), package);
    // A label key is checked against each table separately, so welcome gives two errors. These
    // lines carry only the asset's name, without line and column.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "language_pt: error: the key \"bye\" of language_en is missing here",
                         "sign: error: the label key \"welcome\" is not in language_en",
                         "sign: error: the label key \"welcome\" is not in language_pt",
                     }));
}

struct Damaged {
    const char* name;
    std::string text;
    // The line on which the error must be reported; the column is not compared.
    int line;
    const char* says;
};

// However a chapter is damaged: one error with its line and column, never a crash or a hang.
TEST(Lint, DamagedChaptersGiveOneClearError) {
    // 3000 nested lists would exhaust the stack of a careless recursive reader; the depth limit
    // has to answer first.
    std::string deep = "{\"actionList\": [" + std::string(3000, '[') + std::string(3000, ']') + "]}";
    std::string huge = rows("{\"des_id\": 1, \"next_des_id\": 99, \"action\": {\"dialog\": [{"
                            "\"content\": \"" + std::string(50u << 20, 'a') + "\"}]}},\n" +
                            "{\"des_id\": 99 \"action\": {}}");
    const std::vector<Damaged> cases = {
        {"empty", "", 1, "not valid JSON"},
        {"not JSON", "Once upon a time", 1, "not valid JSON"},
        {"truncated", "{\"actionList\": [\n{\"des_id\": 1,\n", 3, "not valid JSON"},
        {"a list at the top", "[1, 2]", 1, "does not map to MasterData"},
        {"no rows", "{\"book_id\": 1}", 1, "the script has no actionList"},
        {"rows of the wrong type", "{\"actionList\": \"rows\"}", 1, "not a list of rows"},
        {"nested too deep", deep, 1, "nest deeper"},
        {"50 MB, broken at the end", huge, 2, "not valid JSON"},
    };
    for (const Damaged& c : cases) {
        std::vector<std::string> lines = lintLines(c.text);
        // Fatal, because the checks below read lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.name;
        // rfind with position 0 looks only at the start of the string, which makes this a test for
        // the prefix.
        EXPECT_EQ(lines[0].rfind("Chapter 1:" + std::to_string(c.line) + ":", 0), 0u)
            << c.name << ": " << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << c.name << ": " << lines[0];
    }
}

TEST(Lint, ValuesOfTheWrongTypeAreErrorsAtTheirPlace) {
    // The only way to the end is a choice whose gem is a text instead of a number.
    std::string chapter = rows("\n{\"des_id\": 1, \"next_des_id\": 99, \"action\": {\"dialog\": "
                               "[{\"text_choice\": [{\"gem\": \"free\", \"choice_next_desc_id\": "
                               "99}]}]}},\n" + std::string(endRow));
    // Only the type error is expected: the default gem is kept, so the choice does not count as
    // paid and no warning about paid paths follows. The path in the message counts list entries
    // from 0.
    EXPECT_EQ(lintLines(chapter),
              (std::vector<std::string>{
                  "Chapter 1:2:81: error: des_id 1: "
                  "actionList[0].action.dialog[0].text_choice[0].gem: expected an integer, found "
                  "a text; the default is kept"}));
}

// The game's own bubbles, buttons and labels measure the text at the smallest size they set it
// to, with the longest name the player may type in place of the placeholder.
TEST(Lint, TextThatCannotFitItsBoxOnScreenIsReported) {
    std::string sentence = "The rain has not stopped since the morning and nobody knows why. ";
    // Whole sentences of 65 characters are joined, seven of them for 455, and the result is cut to
    // 450. Real words let the text wrap as a story's would.
    std::string longLine;
    while (longLine.size() < 450) longLine += sentence;
    longLine.resize(450);
    // Builds row 1 with its trailing comma and line break, ready for endRow. Texts go into the
    // JSON unescaped, so they must hold no quotes or backslashes, and extra must start with a
    // comma.
    auto row = [](int type, const std::string& text, const std::string& extra = "",
                  const std::string& title = "Maya") {
        return "{\"des_id\": 1, \"next_des_id\": 99, \"action\": {\"dialog\": [{\"type_id\": " +
               std::to_string(type) + ", \"title\": \"" + title + "\", \"content\": \"" + text +
               "\"" + extra + "}]}},\n";
    };
    // The first choice has 900 characters and the second a single word, so only choice 1 may be
    // reported.
    std::string choices = ", \"text_choice\": [{\"choice_id\": 1, \"choice_next_desc_id\": 99, "
                          "\"choice_content\": \"" + longLine + longLine + "\"}, {\"choice_id\": 2, "
                          "\"choice_next_desc_id\": 99, \"choice_content\": \"Stay\"}]";
    std::string pictureChoice = ", \"image_choice\": [{\"choice_obj_id\": 1, "
                                "\"choice_next_desc_id\": 99}]";
    // Fits a phone bubble with room to spare for a few short words, not for three long names.
    std::string nearlyFullPhoneBubble = longLine.substr(0, 300);
    struct Case {
        const char* name;
        std::string rows;
        std::vector<std::string> says;  // a part of each line reported, in order
    };
    // Each kind of box is tried with text that fits and, for most, text that does not. The same
    // 450 characters overflow a phone bubble but fit a speech bubble, whose text may be set
    // smaller. The last case has only 332 characters as written; it overflows because each
    // placeholder is measured as the longest name.
    const std::vector<Case> cases = {
        {"an ordinary phone message", row(11, "See you at the café at eight?"), {}},
        {"450 characters in a phone bubble", row(11, longLine),
         {"does not fit its bubble on screen"}},
        {"450 characters in a speech bubble, set smaller", row(1, longLine), {}},
        {"a name wider than its plate",
         row(1, "Hello.", "", "Maximiliana Evangelina Bartholomew of the Northern Isles"),
         {"does not fit its name plate"}},
        {"a choice too long for its button", row(1, "Well?", choices),
         {"text choice 1 does not fit its button"}},
        {"narration far too long", row(2, longLine + longLine + longLine + longLine + longLine),
         {"does not fit its bubble on screen"}},
        {"an ordinary picture question", row(4, "Which one suits you?", pictureChoice), {}},
        {"a picture question taller than its box", row(4, longLine, pictureChoice),
         {"the question does not fit its box on screen"}},
        {"an ordinary caption", row(12, "Where do we go?", pictureChoice), {}},
        {"a caption taller than its box", row(12, longLine, pictureChoice),
         {"the caption does not fit its box on screen"}},
        {"an ordinary chapter end", row(8, "You made it through the night.", "", "Chapter 1"),
         {}},
        {"a chapter end too long in both texts", row(8, longLine + longLine, "", longLine),
         {"the chapter-end title does not fit", "the chapter-end text does not fit"}},
        {"an ordinary banner", row(5, "Leo will remember that."), {}},
        {"a banner taller than its box", row(5, longLine),
         {"the banner text does not fit its box on screen"}},
        // The placeholder itself is short; the names it stands for may be long.
        {"a phone message that overflows once the player's name is in it",
         row(11, nearlyFullPhoneBubble + " <myname>, <myname> and <myname>"),
         {"does not fit its bubble on screen"}},
    };
    // Holds the template that the picture choices use; without it, a missing-template error would
    // join the lines being compared.
    MemoryPackage package;
    package.add(AssetKind::nodeTemplate, "image_choice_1");
    for (const Case& c : cases) {
        std::vector<std::string> lines = lintLines(rows("\n" + c.rows + endRow), package);
        // A chapter end before the last row leaves that row unreached: a warning, not ours.
        std::erase_if(lines, [](const std::string& l) {
            return l.find("warning: des_id 99: no path") != std::string::npos;
        });
        // Fatal, because the loop indexes both lists by the same number; the message prints the
        // lines actually found.
        ASSERT_EQ(lines.size(), c.says.size()) << c.name << ": " << ::testing::PrintToString(lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NE(lines[i].find(c.says[i]), std::string::npos) << c.name << ": " << lines[i];
            EXPECT_EQ(lines[i].rfind("Chapter 1:2:", 0), 0u) << c.name << ": " << lines[i];
            EXPECT_NE(lines[i].find("error: des_id 1: "), std::string::npos) << lines[i];
        }
    }
}

// What a row needs comes from its presenter's own declaration, so a row type the lint keeps no
// rule of its own for (the picture choice of an interactive row) is covered as well.
TEST(Lint, WhatThePresentersNeedMustBeInThePackage) {
    // Three row types with different needs: a phone background, a template for the picture choice,
    // and the player's character with an outfit picture that depends on a choice.
    std::string chapter = rows(R"(
{"des_id": 1, "next_des_id": 2, "action": {"background": {"bg_image": "bg_phone"}, "dialog": [{"type_id": 10, "content": "Hi"}]}},
{"des_id": 2, "next_des_id": 3, "action": {"dialog": [{"type_id": 12, "image_choice": [{"choice_obj_id": 7, "choice_next_desc_id": 3}]}]}},
{"des_id": 3, "next_des_id": 99, "action": {"dialog": [{"type_id": 4, "is_my_char": true, "image_choice": [{"choice_obj_id": 1, "is_player": true, "choice_dependent_key": "CHOOSE_CHAR_HAIR_KEY", "choice_dependent_value": "hair_2", "choice_next_desc_id": 99}]}]}},
)" + std::string(endRow));
    MemoryPackage package;
    package.add(AssetKind::image, "hair_2");
    std::vector<std::string> lines = lintLines(chapter, package);
    // Looks for a part in any line instead of comparing the whole list, so further diagnostics
    // about these rows do not fail the test.
    auto has = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("des_id 1: the background picture \"bg_phone\" is not in the package"))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("des_id 2: the choice template \"image_choice_7\""))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("des_id 3: the character template \"myChar_1\""))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("des_id 3: the outfit picture \"hair_2_back\""))
        << ::testing::PrintToString(lines);
    // The closing quote matters: it keeps this from matching hair_2_back, which is reported.
    EXPECT_FALSE(has("\"hair_2\"")) << "the package holds it";
}

// Warnings are the author's to weigh; an error would stop the build's packing.
TEST(Lint, TheDemoBooksHaveNoLintErrors) {
    std::filesystem::path books = std::filesystem::path(STORYLOOM_SOURCE_DIR) / "books";
    // The shared folder and both languages are linted in one call.
    Diagnostics found = lintPaths({books / "master", books / "book_1/en", books / "book_1/pt"});
    for (const Diagnostic& d : found) {
        // Each error adds its own failure without stopping the loop, so one run lists them all;
        // warnings are only printed.
        if (d.isError())
            ADD_FAILURE() << d.text();
        else
            std::printf("%s\n", d.text().c_str());
    }
}

TEST(Lint, PackRefusesAChapterWithErrors) {
    test::TempDir dir;
    test::writeFile(dir / "en/package.json",
                    R"({"name": "book_9.en", "assets": [{"kind": "text", "files": "*.json"}]})");
    // The single row links to des_id 8, which does not exist. There is no line break, so the row
    // starts after the 47 characters of the header and the value sits at column 47 + 30 = 77.
    test::writeFile(dir / "en/Chapter 1.json", rows(R"({"des_id": 1, "next_des_id": 8})"));
    SilentProgress quiet;
    PackReport report = pack({dir / "en", dir / "book_9.en", {}}, quiet);
    EXPECT_FALSE(report.written);
    ASSERT_EQ(report.lint.size(), 1u);
    // Read from disk, the chapter is named with its extension, unlike in the memory packages.
    EXPECT_NE(report.lint[0].text().find("Chapter 1.json:1:77: error: des_id 1: next_des_id 8"),
              std::string::npos)
        << report.lint[0].text();
    // The lint error must stop packing before anything is left under the output name.
    EXPECT_FALSE(std::filesystem::exists(dir / "book_9.en"));
}

}  // namespace
}  // namespace sl::tools
