#pragma once
// The authoring play mode's part of the command line:
//   --play PACKAGE --chapter N   play chapter N of a package file or a book folder (with
//                                package.json, packed first), without a server (--chapter
//                                also names the chapter of --check)
//   --watch                      reload the chapter when its file changes; problems show in
//                                the window and the play goes on
//   --auto                       tap lines and take the first choice automatically
//   --choices 2,1,3              take these choices (1-based) in the order they are offered;
//                                0 lets a timed choice run out
//   --transcript                 print one line per row entered to standard output
//   --keep-place                 store each row entered as the resume row (a reload resumes)
//   --name NAME                  the player's name for left lines without a title
//   --row-screenshot ID:FILE     a PNG of row ID once its line is fully shown (repeatable)
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace sl {

struct RowScreenshot {
    int desID = 0;
    std::string file;
};

struct PlaySettings {
    std::string package;
    int chapter = 1;
    bool autoPlay = false;
    std::vector<int> choices;
    bool transcript = false;
    bool keepPlace = false;
    std::string playerName;  // empty: the first of Language/names_female_en, else "Ava"
    std::vector<RowScreenshot> rowScreenshots;
    bool watch = false;
};

// The raw texts of the options, checked after parsing.
struct PlayOptionTexts {
    std::string package;
    int chapter = 1;
    bool autoPlay = false;
    std::string choices;
    bool transcript = false;
    bool keepPlace = false;
    std::string playerName;
    std::vector<std::string> rowScreenshots;
    bool watch = false;
};

void addPlayOptions(CLI::App& cli, PlayOptionTexts& texts);
// An error message, or empty with `out` filled.
std::string readPlayOptions(const PlayOptionTexts& texts, PlaySettings& out);

}  // namespace sl
