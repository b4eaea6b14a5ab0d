#pragma once
// A package's source: the listing file package.json in BOOK_DIR that names every asset.
//
//   {"name": "book_1.en", "version": 1,
//    "assets": [
//      {"kind": "text", "name": "Chapter 1", "file": "Chapter 1.json"},
//      {"kind": "image", "files": "../images/**/*.png"},
//      {"kind": "template", "files": "../templates/*.json"}]}
//
// An entry names one file ("file", with "name") or a pattern ("files"; '*' within a folder,
// "**/" for any depth; each match is named after its file without extension). Paths are
// relative to BOOK_DIR and may reach sibling folders (art shared by several languages).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/package/AssetKind.h"

namespace sl::tools {

// A place in a source file, for messages as "file:line:column: text".
struct SourceSpot {
    std::filesystem::path file;
    int line = 0;
    int column = 0;
    std::string text() const;
};

struct SourceAsset {
    AssetKind kind = AssetKind::text;
    std::string name;
    std::filesystem::path file;
    SourceSpot listedAt;  // the listing entry that named it
};

struct SourceProblem {
    SourceSpot at;
    std::string message;
    std::string text() const;
};

struct PackageSource {
    std::string name;
    std::uint32_t version = 1;
    std::vector<SourceAsset> assets;
    std::filesystem::path listing;
    std::vector<SourceProblem> warnings;  // patterns that match nothing
};

// Reads BOOK_DIR/package.json and expands the patterns. Every problem found is returned; an
// asset with a problem is left out of `assets`.
PackageSource readPackageSource(const std::filesystem::path& bookDir,
                                std::vector<SourceProblem>& problems);

// Matches a relative path ('/'-separated) against a pattern with '*', '?' and "**/".
bool globMatch(std::string_view pattern, std::string_view path);

}  // namespace sl::tools
