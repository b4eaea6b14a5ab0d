#pragma once
// Translators' files: the texts of a book's chapter scripts as a table (chapter, des_id, field,
// source text, translation), and the translated chapter scripts written back from it.
//
//   BOOK_DIR/en/Chapter 1.json  --export-->  table.csv  --import-->  BOOK_DIR/pt/Chapter 1.json
//
// Fields: "title", "content" and "choice N" (the Nth text choice's button text) of each row's
// line. Everything else in a script is copied from the source language as it is.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/json/Diagnostic.h"

namespace sl::tools {

struct StringsOptions {
    std::filesystem::path bookDir;  // holds one folder per language
    std::string from = "en";
    std::string lang;
    bool pseudo = false;  // export: translations pseudo-localized; import: no table needed
};

// The table's text; problems reading the chapters go to `out`.
std::string exportStrings(const StringsOptions& options, Diagnostics& out);

// Writes BOOK_DIR/LANG/Chapter N.json for every source chapter (and a package listing when
// the folder has none), translated from the table's text; `tableFile` names it in diagnostics.
// Nothing is written when there is an error.
void importStrings(const StringsOptions& options, const std::string& table,
                   const std::string& tableFile, Diagnostics& out);

}  // namespace sl::tools
