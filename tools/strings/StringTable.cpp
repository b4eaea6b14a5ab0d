/*
 * Moves chapter texts out to a translation table and back. Export lists each text of the source
 * chapters beside the translation the target folder already has. Import checks the whole table
 * against the source chapters first, and only when there is no error writes target chapters as
 * copies of the source JSON with translated strings put in. Chapter, des_id and field together
 * identify a text on both ways, so the field names made by textsOf have to stay in step with what
 * slotOf understands.
 */
#include "tools/strings/StringTable.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>

#include "story/script/ChapterScript.h"
#include "tools/strings/Csv.h"
#include "tools/strings/Pseudo.h"

namespace sl::tools {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Fixes the column order for both directions: export writes it as the first line, and import skips
// any record equal to it and takes its size as the required field count.
const std::vector<std::string> header{"chapter", "des_id", "field", "source", "translation"};

struct Text {
    std::string field;
    std::string value;
};

// The translatable texts of one row's line.
std::vector<Text> textsOf(const ActionList& row) {
    // An empty title or content is left out, but an empty choice is kept. Choices are numbered
    // from 1, so the second one is "choice 2", the form slotOf reads back.
    std::vector<Text> texts;
    const DialogActionType* line = row.action.line();
    if (!line) return texts;
    if (!line->title.empty()) texts.push_back({"title", line->title});
    if (!line->content.empty()) texts.push_back({"content", line->content});
    for (size_t c = 0; c < line->text_choice.size(); ++c)
        texts.push_back({fmt::format("choice {}", c + 1), line->text_choice[c].choice_content});
    return texts;
}

// A file that cannot be opened gives an empty string, so callers meet it as text that does not
// parse.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A problem at a line of the table (0: the table as a whole).
Diagnostic problem(std::string file, int line, std::string message,
                   Diagnostic::Kind kind = Diagnostic::Kind::error) {
    return problemIn(std::move(file), std::move(message), kind, line, line > 0 ? 1 : 0);
}

// "Chapter N.json" files of a language folder, in chapter order.
std::vector<fs::path> chapterFiles(const fs::path& folder) {
    // Sorted by the number, not the name, so Chapter 2 comes before Chapter 10. A missing folder
    // gives an empty list.
    std::vector<std::pair<int, fs::path>> found;
    static const std::regex name(R"(Chapter (\d+)\.json)");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::smatch m;
        std::string file = entry.path().filename().string();
        if (std::regex_match(file, m, name)) found.emplace_back(std::stoi(m[1]), entry.path());
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> files;
    for (auto& [n, path] : found) files.push_back(path);
    return files;
}

std::optional<ChapterScript> readChapter(const fs::path& file, Diagnostics& out) {
    std::string text = readAll(file);
    Diagnostics found;
    auto script = ChapterScript::parse(text, file.generic_string(), found);
    // Passes on errors and drops the milder findings, which do not bear on moving strings.
    for (Diagnostic& d : found)
        if (d.isError()) out.push_back(std::move(d));
    if (!script) return std::nullopt;
    return std::move(*script);
}

// Translations by (chapter, des_id, field).
using Translations = std::map<std::tuple<std::string, int32_t, std::string>, std::string>;

// The existing translation of a chapter, where its text differs from the source.
void existingTranslations(const fs::path& file, const std::string& chapter,
                          const ChapterScript& source, Translations& out) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return;
    // Trouble in the old translation is not reported: such a chapter just counts as not translated
    // yet.
    Diagnostics ignored;
    auto target = readChapter(file, ignored);
    if (!target) return;
    for (const ActionList& row : target->Script().actionList) {
        const ActionList* original = source.GetActionWithDesID(row.des_id);
        std::vector<Text> before = original ? textsOf(*original) : std::vector<Text>{};
        for (const Text& t : textsOf(row)) {
            // A text equal to the source in the same row and field counts as untranslated, because
            // import leaves the source text where no translation was given. With source "Yes", a
            // target of "Oui" is kept, while "Yes" leaves the cell empty.
            bool same = std::any_of(before.begin(), before.end(), [&](const Text& b) {
                return b.field == t.field && b.value == t.value;
            });
            if (!same) out[{chapter, row.des_id, t.field}] = t.value;
        }
    }
}

// The string of `field` in a row's JSON (made when the line has it only by default), or null
// when the row has no written line to put it in. Looks before it steps: `[]` would add keys.
ordered_json* slotOf(ordered_json& row, const std::string& field) {
    // The pointer leads into row and should be used before the next call: ordered_json keeps an
    // object's members in a vector, so adding a key can move the others.
    auto action = row.is_object() ? row.find("action") : row.end();
    if (!row.is_object() || action == row.end() || !action->is_object()) return nullptr;
    auto dialog = action->find("dialog");
    if (dialog == action->end() || !dialog->is_array() || dialog->empty() ||
        !(*dialog)[0].is_object())
        return nullptr;
    ordered_json& line = (*dialog)[0];
    if (field == "title" || field == "content") return &line[field];
    unsigned index = 0;
    auto choices = line.find("text_choice");
    // "choice 2" gives index 2 and element 1. Zero is refused because subtracting 1 from an
    // unsigned 0 would wrap to a huge position.
    if (std::sscanf(field.c_str(), "choice %u", &index) != 1 || index == 0 ||
        choices == line.end() || !choices->is_array() || index > choices->size() ||
        !(*choices)[index - 1].is_object())
        return nullptr;
    return &(*choices)[index - 1]["choice_content"];
}

struct TableRow {
    int line;
    std::string text;
};

// The table's translations, checked against the source chapters.
std::map<std::tuple<std::string, int32_t, std::string>, TableRow> readTable(
    const std::string& table, const std::string& tableFile,
    const std::map<std::string, ChapterScript>& sources, Diagnostics& out) {
    std::map<std::tuple<std::string, int32_t, std::string>, TableRow> rows;
    std::string error;
    std::vector<CsvRecord> records = parseCsv(table, error);
    // Reported for the table as a whole, since the message already carries the line. The records
    // are still checked, so other problems appear in the same run.
    if (!error.empty()) out.push_back(problem(tableFile, 0, error));
    for (const CsvRecord& r : records) {
        if (r.fields == header) continue;
        if (r.fields.size() != header.size()) {
            out.push_back(problem(tableFile, r.line,
                                  fmt::format("{} fields; the table has chapter, des_id, field, "
                                              "source, translation",
                                              r.fields.size())));
            continue;
        }
        const std::string& chapter = r.fields[0];
        auto source = sources.find(chapter);
        int32_t desID = 0;
        auto [end, ec] = std::from_chars(r.fields[1].data(),
                                         r.fields[1].data() + r.fields[1].size(), desID);
        // An unknown chapter, a des_id that is not a number and an unknown des_id all end in a
        // null row, then in no texts, and so share the one message below.
        const ActionList* row = source == sources.end() || ec != std::errc()
                                    ? nullptr
                                    : source->second.GetActionWithDesID(desID);
        std::vector<Text> texts = row ? textsOf(*row) : std::vector<Text>{};
        auto text = std::find_if(texts.begin(), texts.end(),
                                 [&](const Text& t) { return t.field == r.fields[2]; });
        if (text == texts.end()) {
            out.push_back(problem(tableFile, r.line,
                                  fmt::format("{} has no des_id {} with a text \"{}\"", chapter,
                                              r.fields[1], r.fields[2])));
            continue;
        }
        // Only a warning, so the translation is still taken. It tells the translator that the
        // table was exported from an older wording.
        if (text->value != r.fields[3])
            out.push_back(problem(tableFile, r.line,
                                  fmt::format("the source text of {} des_id {} {} changed since "
                                              "the export; check the translation",
                                              chapter, desID, r.fields[2]),
                                  Diagnostic::Kind::warning));
        // An empty cell adds nothing, so the source text stays in the target. If a text is listed
        // twice, the later record wins.
        if (!r.fields[4].empty()) rows[{chapter, desID, r.fields[2]}] = {r.line, r.fields[4]};
    }
    return rows;
}

void writeListing(const StringsOptions& options, Diagnostics& out) {
    fs::path target = options.bookDir / options.lang / "package.json";
    std::error_code ec;
    // An existing listing is left alone, since it may have been edited for that language.
    if (fs::exists(target, ec)) return;
    fs::path source = options.bookDir / options.from / "package.json";
    // With exceptions turned off, malformed or empty text gives a value that is not an object,
    // which the next test reports.
    ordered_json listing = ordered_json::parse(readAll(source), nullptr, false);
    if (!listing.is_object() || !listing["name"].is_string()) {
        out.push_back(problem(source.generic_string(), 0, "no package listing to copy"));
        return;
    }
    std::string name = listing["name"];
    // Replaces what follows the last dot: book_1.en with lang fr becomes book_1.fr. The rest is
    // copied unchanged, and its relative paths then resolve from the new folder.
    listing["name"] = name.substr(0, name.rfind('.') + 1) + options.lang;
    std::ofstream(target, std::ios::binary) << listing.dump(2) << "\n";
}

}  // namespace

std::string exportStrings(const StringsOptions& options, Diagnostics& out) {
    std::string csv = csvLine(header);
    for (const fs::path& file : chapterFiles(options.bookDir / options.from)) {
        auto script = readChapter(file, out);
        // The errors are already in out, and the other chapters are still exported.
        if (!script) continue;
        std::string chapter = file.stem().string();
        Translations existing;
        existingTranslations(options.bookDir / options.lang / file.filename(), chapter, *script,
                             existing);
        for (const ActionList& row : script->Script().actionList) {
            for (const Text& t : textsOf(row)) {
                auto known = existing.find({chapter, row.des_id, t.field});
                // Pseudo text takes the place of any existing translation. Otherwise a text
                // without one gets an empty cell for the translator to fill.
                std::string translation = options.pseudo ? pseudoLocalized(t.value)
                                          : known != existing.end() ? known->second
                                                                    : std::string();
                csv += csvLine({chapter, std::to_string(row.des_id), t.field, t.value, translation});
            }
        }
    }
    return csv;
}

void importStrings(const StringsOptions& options, const std::string& table,
                   const std::string& tableFile, Diagnostics& out) {
    std::map<std::string, ChapterScript> sources;
    std::map<std::string, fs::path> files;
    for (const fs::path& file : chapterFiles(options.bookDir / options.from)) {
        if (auto script = readChapter(file, out)) {
            sources.emplace(file.stem().string(), std::move(*script));
            files.emplace(file.stem().string(), file);
        }
    }
    // decltype only names the map type and does not run the call, so in pseudo mode the table is
    // never read and rows stays empty.
    auto rows = options.pseudo ? decltype(readTable(table, tableFile, sources, out)){}
                               : readTable(table, tableFile, sources, out);
    // Nothing has been written up to here, so a table with an error leaves the target folder as it
    // was. Errors the caller had already put in out stop the import too.
    if (hasErrors(out)) return;
    std::error_code ec;
    fs::create_directories(options.bookDir / options.lang, ec);
    for (const auto& [chapter, script] : sources) {
        // Starts from the source file's own JSON, not from the parsed script, so key order and
        // values the script does not model are carried over.
        ordered_json doc = ordered_json::parse(readAll(files[chapter]));
        ordered_json& list = doc["actionList"];
        const auto& records = script.Script().actionList;
        // Records and JSON elements are paired by position, and the loop stops at the shorter of
        // the two.
        for (size_t i = 0; i < records.size() && i < list.size(); ++i) {
            for (const Text& t : textsOf(records[i])) {
                ordered_json* slot = slotOf(list[i], t.field);
                // The row has no written line to hold this text, so it is passed over.
                if (!slot) continue;
                auto given = rows.find({chapter, records[i].des_id, t.field});
                if (options.pseudo)
                    *slot = pseudoLocalized(t.value);
                else if (given != rows.end())
                    *slot = given->second.text;
            }
        }
        fs::path target = options.bookDir / options.lang / files[chapter].filename();
        std::ofstream(target, std::ios::binary) << doc.dump(1) << "\n";
    }
    // Comes last because the target folder has to exist by then.
    writeListing(options, out);
}

}  // namespace sl::tools
