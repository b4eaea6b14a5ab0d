/*
 * Declares the command line options of the play mode and turns their parsed texts into
 * PlaySettings. addPlayOptions binds each option to a field of a PlayOptionTexts, so that object
 * has to live until CLI11 has parsed. readPlayOptions comes after the parse: it copies the plain
 * values and takes apart the two options with a syntax of their own, the choice list and the
 * screenshots. The first bad text ends it with a message.
 */
#include "app/play/PlaySettings.h"

#include <CLI/CLI.hpp>

#include <charconv>

namespace sl {
namespace {

bool readInt(std::string_view text, int& value) {
    // from_chars takes a leading minus but no plus sign or spaces. Text left over makes the result
    // false: "3x" stops at the x, with value already set to 3.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

void addPlayOptions(CLI::App& cli, PlayOptionTexts& t) {
    // Kept for needs(play) below, which makes CLI11 refuse those options when --play is not given.
    auto* play =
        cli.add_option("--play", t.package,
                       "Play a chapter of a package file or a book folder without a server");
    // Also the chapter of --check: the settings make sure one of the two is given.
    cli.add_option("--chapter", t.chapter, "The chapter to play or check (with --play or --check)")
        ->check(CLI::Range(0, 1000000));
    // --auto and --transcript also serve the game itself (without --play).
    cli.add_flag("--auto", t.autoPlay, "Tap lines and take the first choice automatically");
    cli.add_option("--choices", t.choices,
                   "Take these choices (1-based, comma-separated) as they come; 0 lets "
                   "a timed choice run out")
        ->needs(play);
    cli.add_flag("--transcript", t.transcript,
                 "Print des_id, type, title and text of every row entered");
    cli.add_flag("--keep-place", t.keepPlace,
                 "Store each row entered as the chapter's resume row, so that a later play "
                 "with the same --data-dir goes on from there")
        ->needs(play);
    cli.add_option("--name", t.playerName, "The player's name for left lines without a title")
        ->needs(play);
    cli.add_option("--row-screenshot", t.rowScreenshots,
                   "Write a PNG of a row once its line is shown: ID:FILE")
        ->needs(play);
    cli.add_flag("--watch", t.watch,
                 "Reload the chapter when its file changes; show its problems in the window")
        ->needs(play);
}

// On an error `out` is partly filled and not to be used. Both lists are appended to, so `out`
// should come in fresh.
std::string readPlayOptions(const PlayOptionTexts& t, PlaySettings& out) {
    out.package = t.package;
    out.chapter = t.chapter;
    out.autoPlay = t.autoPlay;
    out.transcript = t.transcript;
    out.keepPlace = t.keepPlace;
    out.playerName = t.playerName;
    out.watch = t.watch;
    std::string_view rest = t.choices;
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        // Without a comma the count is npos, which takes all that is left. "2,1" gives 2, then 1,
        // then stops at the break.
        std::string_view item = rest.substr(0, comma);
        int choice = 0;
        if (!readInt(item, choice) || choice < 0)
            return "--choices wants numbers from 1 up (or 0) separated by commas, got \"" +
                   t.choices + "\"";
        out.choices.push_back(choice);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
        // Without this test "2," would pass as a plain 2, since the loop ends on an empty rest.
        if (rest.empty()) return "--choices ends in a comma: \"" + t.choices + "\"";
    }
    for (const std::string& text : t.rowScreenshots) {
        // The first colon splits, so the file name may hold more of them: "12:C:/a.png" is row 12
        // and "C:/a.png".
        std::size_t colon = text.find(':');
        RowScreenshot shot;
        if (colon == std::string::npos ||
            !readInt(std::string_view(text).substr(0, colon), shot.desID) ||
            colon + 1 >= text.size())
            return "--row-screenshot wants DES_ID:FILE, got \"" + text + "\"";
        shot.file = text.substr(colon + 1);
        out.rowScreenshots.push_back(shot);
    }
    return {};
}

}  // namespace sl
