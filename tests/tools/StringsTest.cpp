/*
 * Checks the round trip of translatable text: CSV writing and parsing, pseudo-localisation, and
 * the export and import of a chapter's string table. Book writes an English source folder,
 * exportStrings turns it into a table, importStrings writes the "pt" chapter from a filled table,
 * and translated() parses that file back. Findings gather in a Diagnostics list that the caller
 * passes in, so one list can serve several calls.
 */
#include <gtest/gtest.h>

#include "platform/package/TestFiles.h"
#include "story/script/ChapterScript.h"
#include "tools/strings/Csv.h"
#include "tools/strings/Pseudo.h"
#include "tools/strings/StringTable.h"

namespace sl::tools {
namespace {

TEST(Strings, CsvFieldsSurviveQuotesCommasAndLineBreaks) {
    const std::vector<std::vector<std::string>> records = {
        {"plain", "with, comma", "with \"quotes\"", "two\nlines", ""},
        {"Olá", "", "<b>bold</b>", "\r\n", "x"},
    };
    // Starts with the UTF-8 byte order mark, which spreadsheet programs often write. The parser
    // has to drop it, or the first field would not equal "plain".
    std::string text = "\xEF\xBB\xBF";
    for (const auto& r : records) text += csvLine(r);
    std::string error;
    std::vector<CsvRecord> parsed = parseCsv(text, error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].fields, records[0]);
    EXPECT_EQ(parsed[1].fields, records[1]);
    EXPECT_EQ(parsed[1].line, 3);  // the first record spans two lines

    parseCsv("a,\"never closed\nb", error);
    EXPECT_EQ(error, "line 1: a quoted field is not closed");
}

TEST(Strings, PseudoTextIsLongerAccentedAndKeepsMarkup) {
    std::string pseudo = pseudoLocalized("Hi <color=#C0392B>Leo</color>, <myname>!");
    // rfind with position 0 is a prefix test. The tags and the <myname> placeholder must come
    // through unaccented, or they would stop working as markup; the "~" starts the padding that
    // makes the text longer.
    EXPECT_EQ(pseudo.rfind("[Ĥí <color=#C0392B>Ĺéó</color>, <myname>! ~", 0), 0u) << pseudo;
    EXPECT_EQ(pseudo.back(), ']');
    EXPECT_EQ(pseudoLocalized(""), "");
}

// Covers the fields a table can hold: a title, a content with quotes and a comma, and a choice.
// The empty title of des_id 2 must give no table row.
constexpr const char* sourceChapter = R"({"book_id": 9, "chapter_id": 1, "actionList": [
 {"des_id": 1, "next_des_id": 2, "action": {"dialog": [{"type_id": 1, "title": "Leo",
   "content": "Hello, \"you\".", "text_choice": [{"choice_next_desc_id": 2, "choice_content": "Hi"}]}]}},
 {"des_id": 2, "action": {"dialog": [{"type_id": 8, "title": "", "content": "The end."}]}}]})";

struct Book {
    test::TempDir dir;
    // The book folder, the source language, the target language and the pseudo switch, in that
    // order.
    StringsOptions options{dir / "book_9", "en", "pt", false};
    Book() {
        test::writeFile(dir / "book_9/en/Chapter 1.json", sourceChapter);
        test::writeFile(dir / "book_9/en/package.json",
                        R"({"name": "book_9.en", "assets": [{"kind": "text", "files": "*.json"}]})");
    }
    ChapterScript translated() const {
        auto script = ChapterScript::parse(test::readFile(dir / "book_9/pt/Chapter 1.json"), "pt");
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one. A failed parse is recorded and an empty script comes
        // back.
        EXPECT_TRUE(script) << script.error();
        return script ? std::move(*script) : ChapterScript{};
    }
};

TEST(Strings, ExportedTablesComeBackAsTranslatedChapters) {
    Book book;
    Diagnostics found;
    std::string table = exportStrings(book.options, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(table,
              "chapter,des_id,field,source,translation\r\n"
              "Chapter 1,1,title,Leo,\r\n"
              "Chapter 1,1,content,\"Hello, \"\"you\"\".\",\r\n"
              "Chapter 1,1,choice 1,Hi,\r\n"
              "Chapter 1,2,content,The end.,\r\n");
    // Leaves out the title row on purpose, to show that a text without a translation keeps the
    // source's wording.
    std::string filled =
        "chapter,des_id,field,source,translation\r\n"
        "Chapter 1,1,content,\"Hello, \"\"you\"\".\",\"Olá, \"\"tu\"\".\"\r\n"
        "Chapter 1,1,choice 1,Hi,Oi\r\n";
    importStrings(book.options, filled, "pt.csv", found);
    EXPECT_TRUE(found.empty());
    ChapterScript pt = book.translated();
    const DialogActionType& line = pt.GetActionWithDesID(1)->action.dialog[0];
    EXPECT_EQ(line.content, "Olá, \"tu\".");
    EXPECT_EQ(line.title, "Leo");  // untranslated: the source's
    EXPECT_EQ(line.text_choice[0].choice_content, "Oi");
    // Import replaces texts only; the link of the choice must still lead to des_id 2.
    EXPECT_EQ(line.text_choice[0].choice_next_desc_id, 2);
    EXPECT_TRUE(std::filesystem::exists(book.dir / "book_9/pt/package.json"));
    EXPECT_NE(test::readFile(book.dir / "book_9/pt/package.json").find("book_9.pt"),
              std::string::npos);

    // The next export shows what is translated already.
    std::string again = exportStrings(book.options, found);
    EXPECT_NE(again.find("Chapter 1,1,choice 1,Hi,Oi\r\n"), std::string::npos) << again;
}

TEST(Strings, ImportNamesTheTableLinesItCannotUse) {
    Book book;
    Diagnostics found;
    importStrings(book.options,
                  "Chapter 1,7,content,x,y\r\n"
                  "Chapter 1,1,content,Hello.,Olá.\r\n"
                  "Chapter 1,1,content\r\n",
                  "pt.csv", found);
    std::vector<std::string> lines;
    for (const Diagnostic& d : found) lines.push_back(d.text());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "pt.csv:1:1: error: Chapter 1 has no des_id 7 with a text \"content\"",
                         "pt.csv:2:1: warning: the source text of Chapter 1 des_id 1 content "
                         "changed since the export; check the translation",
                         "pt.csv:3:1: error: 3 fields; the table has chapter, des_id, field, "
                         "source, translation",
                     }));
    // With errors in the table, no translated chapter may be left behind.
    EXPECT_FALSE(std::filesystem::exists(book.dir / "book_9/pt/Chapter 1.json"));
}

TEST(Strings, PseudoImportNeedsNoTable) {
    Book book;
    book.options.pseudo = true;
    Diagnostics found;
    // In pseudo mode the translations are made from the source texts, so both the table and its
    // name may be empty.
    importStrings(book.options, "", "", found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(book.translated().GetActionWithDesID(2)->action.dialog[0].content.rfind("[Ţĥé éñđ.", 0),
              0u);
}

}  // namespace
}  // namespace sl::tools
