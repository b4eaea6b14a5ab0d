// A chapter that names a character, a background and a face the package lacks still plays to
// its end; what is missing is named in the log instead of shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include "e2e/PlaySupport.h"
#include "platform/core/Log.h"
#include "platform/package/PackageWriter.h"

namespace sl::e2e {
namespace {

// Plays chapters written for the case from throwaway packages, and checks the exit code, the rows
// entered and the log. writePackage puts one chapter text into a package of its own in the
// temporary folder, a Play runs it, and a LogRecorder created before the Play collects the
// messages. The first test expects the run to end with 0 although content is missing; the second
// expects it to stop with 6 at a line that cannot be shown.
constexpr const char* chapter = R"({"book_id":7,"chapter_id":1,"actionList":[
  {"des_id":1,"next_des_id":2,"action":{"background":{"bg_image":"bg_nowhere"},
    "dialog":[{"type_id":1,"char_id":9,"title":"Nobody","content":"I am not in this package."}]}},
  {"des_id":2,"next_des_id":3,"action":{"key_data":[{"data_key":"CHOOSE_CHAR_FACE_KEY","data_value":"face_9"}],
    "dialog":[{"type_id":0,"char_id":1,"title":"","content":"Neither am I."}]}},
  {"des_id":3,"next_des_id":4,"action":{"dialog":[{"type_id":1,"char_id":9,"title":"Nobody","content":"Still here."}]}},
  {"des_id":4,"next_des_id":4,"action":{"dialog":[{"type_id":8,"content":"The end"}]}}]})";

std::filesystem::path writePackage(std::string text = chapter) {
    // The process id and this counter together keep the names apart, for test processes running
    // side by side as well as for repeated calls in one process: the first call ends in -1, the
    // next in -2.
    static int made = 0;
    auto file = std::filesystem::temp_directory_path() /
                ("storyloom-missing-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    PackageWriter writer("book_7.en", 1);
    EXPECT_TRUE(
        writer.add(AssetKind::text, "Chapter 1", "Chapter 1.json", {text.begin(), text.end()}));
    Status written = writer.write(file);
    EXPECT_TRUE(written) << (written ? "" : written.error());
    return file;
}

TEST(MissingContent, TheLinesPlayWithoutWhatIsMissingAndTheLogNamesIt) {
    auto file = writePackage();
    PlaySettings settings;
    settings.package = file.string();
    LogRecorder log;
    Play play(settings);
    ASSERT_EQ(play.run(), 0) << play.error;
    // Row 4 names itself as its next row and still appears once, because its type 8 line ends the
    // play.
    EXPECT_EQ(play.desIDs(), (std::vector<int>{1, 2, 3, 4}));
    // The presenter names a missing character once, however many lines it speaks.
    EXPECT_EQ(log.count("Character not found! char_9"), 1);
    // Row 2 has char_id 1 with type_id 0 and is reported as myChar_1, while char_id 9 with type_id
    // 1 in rows 1 and 3 is reported as char_9.
    EXPECT_EQ(log.count("Character not found! myChar_1"), 1);
    EXPECT_GE(log.count("bg_nowhere"), 1);
    EXPECT_GE(log.count("face_9"), 1);
    std::filesystem::remove(file);
}

TEST(MissingContent, ALineNothingHereCanShowStopsThePlayWithItsOwnCode) {
    auto file = writePackage(R"({"book_id":7,"chapter_id":1,"actionList":[
      {"des_id":1,"next_des_id":2,"action":{"dialog":[{"type_id":2,"content":"Pick a cup."}]}},
      {"des_id":2,"next_des_id":3,"action":{"dialog":[{"type_id":7,"content":""}]}},
      {"des_id":3,"next_des_id":3,"action":{"dialog":[{"type_id":8}]}}]})");
    PlaySettings settings;
    settings.package = file.string();
    LogRecorder log;
    Play play(settings);
    EXPECT_EQ(play.run(), 6);
    // Row 2 is listed before the play stops at it, so the list ends with 2 and row 3 is not
    // entered.
    EXPECT_EQ(play.desIDs(), (std::vector<int>{1, 2}));
    EXPECT_EQ(log.count("des_id 2 has a line of type tutorial_message_dialog, which nothing here shows"), 1);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace sl::e2e
