#pragma once
// Checks on names that come from outside: paths inside a zip and package names. libzip hands
// entry names like "../x" through unchanged, so every reader asks these first.
#include <string_view>

namespace sl {

// A relative path of plain parts ("text/Chapter 1.json"): not empty, no leading '/', no '\\'
// or ':', no "." or ".." parts, no empty parts, no control characters.
bool isSafeEntryPath(std::string_view path);

// A package name that is one file name and one URL segment ("master", "book_1.en"): letters,
// digits, '.', '_' and '-', not starting with '.', without "..".
bool isPlainPackageName(std::string_view name);

}  // namespace sl
