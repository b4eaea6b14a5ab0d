/*
 * Declares the "strings" command line and runs its two verbs. Parsing fills a StringsArguments,
 * then the verb's callback passes it to runExport or runImport, which do the file reading and
 * writing of the table around exportStrings and importStrings. Problems gather in one Diagnostics
 * list, printed to stderr and turned into the exit code.
 */
#include "tools/strings/StringsCommand.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "tools/strings/StringTable.h"

namespace sl::tools {
namespace {

// `table` is the output file for export and the input file for import, where it may stay empty
// with --pseudo.
struct StringsArguments {
    StringsOptions options;
    std::filesystem::path table;
};

void addCommonOptions(CLI::App& verb, StringsArguments& args) {
    verb.add_option("BOOK_DIR", args.options.bookDir, "Book folder with one folder per language")
        ->required()
        ->check(CLI::ExistingDirectory);
    verb.add_option("--lang", args.options.lang, "Language of the translation (pt)")->required();
    verb.add_option("--from", args.options.from, "Language of the source texts (en)");
}

// Warnings alone are printed but still give 0; one error makes it 1.
int report(const Diagnostics& found) {
    for (const Diagnostic& d : found) std::fprintf(stderr, "%s\n", d.text().c_str());
    return hasErrors(found) ? 1 : 0;
}

int runExport(const StringsArguments& args) {
    Diagnostics found;
    std::string csv = exportStrings(args.options, found);
    // Returns before the file is opened, because opening it would empty a table already there.
    if (hasErrors(found)) return report(found);
    // Binary mode keeps the line endings exactly as exportStrings made them, on Windows too.
    std::ofstream out(args.table, std::ios::binary);
    out << csv;
    if (!out) {
        std::fprintf(stderr, "strings: cannot write %s\n", args.table.generic_string().c_str());
        return 1;
    }
    return report(found);
}

int runImport(const StringsArguments& args) {
    Diagnostics found;
    std::string table;
    // With --pseudo a TABLE given as well is not opened, and importStrings gets empty text.
    if (!args.options.pseudo) {
        std::ifstream in(args.table, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "strings: cannot read %s\n", args.table.generic_string().c_str());
            return 1;
        }
        table.assign(std::istreambuf_iterator<char>(in), {});
    }
    importStrings(args.options, table, args.table.generic_string(), found);
    return report(found);
}

}  // namespace

void addStringsCommand(CLI::App& app, int& exitCode) {
    CLI::App* verb = app.add_subcommand("strings", "Translators' tables of a book's texts");
    verb->require_subcommand(1);

    // The options keep references into this object and parsing happens after this function
    // returns, so the callback's shared_ptr copy keeps it alive. `exitCode` is captured by
    // reference and must outlive parsing too.
    auto exported = std::make_shared<StringsArguments>();
    CLI::App* exportVerb =
        verb->add_subcommand("export", "Write the texts of every chapter as a CSV table");
    addCommonOptions(*exportVerb, *exported);
    exportVerb->add_option("-o,--output", exported->table, "FILE.csv")->required();
    exportVerb->add_flag("--pseudo", exported->options.pseudo,
                         "Fill the translations with pseudo-localized text");
    exportVerb->callback([exported, &exitCode] { exitCode = runExport(*exported); });

    auto imported = std::make_shared<StringsArguments>();
    CLI::App* importVerb = verb->add_subcommand(
        "import", "Write the translated chapter scripts into BOOK_DIR/LANG from a CSV table");
    addCommonOptions(*importVerb, *imported);
    importVerb->add_option("TABLE", imported->table, "FILE.csv");
    importVerb->add_flag("--pseudo", imported->options.pseudo,
                         "Write pseudo-localized text (longer, accented) instead of a table's");
    importVerb->callback([imported, &exitCode] {
        // TABLE can't be marked required, since --pseudo works without it, so the pair is checked
        // here.
        if (!imported->options.pseudo && imported->table.empty()) {
            std::fprintf(stderr, "strings import: give a TABLE or --pseudo\n");
            exitCode = 2;
            return;
        }
        exitCode = runImport(*imported);
    });
}

}  // namespace sl::tools
