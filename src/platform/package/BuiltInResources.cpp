/*
 * Finds the app's own resources as files under one root folder and returns them as text, bytes or
 * parsed templates. The loaders share the same path: find() turns a name into an existing file,
 * readFile() reads it whole, and failures come back as an Error. Nothing is cached, so a load
 * reads the disk again.
 */
#include "platform/package/BuiltInResources.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/package/EntryPath.h"

#ifndef STORYLOOM_ASSETS_DIR
#define STORYLOOM_ASSETS_DIR "assets"
#endif

namespace sl {
namespace {

Result<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"cannot read " + file.string()};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal here; bad() singles out a read that broke off.
    if (in.bad()) return Error{"cannot read " + file.string()};
    return text;
}

}  // namespace

BuiltInResources& BuiltInResources::shared() {
    static BuiltInResources resources{STORYLOOM_ASSETS_DIR};
    return resources;
}

// Tries the extensions in the given order, and the first regular file wins. An empty path means
// not found, also for a name that isSafeEntryPath refuses.
std::filesystem::path BuiltInResources::find(
    std::string_view name, std::initializer_list<std::string_view> extensions) const {
    if (!isSafeEntryPath(name)) return {};
    std::error_code ec;
    for (std::string_view ext : extensions) {
        std::filesystem::path file = root_ / (std::string(name) + std::string(ext));
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

Result<std::string> BuiltInResources::loadText(std::string_view name) const {
    // The bare name comes first, so "a.txt" is found as it stands before "a.txt.json" is tried.
    // Pictures try the bare name last.
    std::filesystem::path file = find(name, {"", ".json", ".txt"});
    if (file.empty()) return Error{"no built-in text \"" + std::string(name) + "\""};
    return readFile(file);
}

Result<std::vector<std::uint8_t>> BuiltInResources::loadImageBytes(std::string_view name) {
    std::filesystem::path file = find(name, {".png", ".webp", ""});
    if (file.empty()) return Error{"no built-in picture \"" + std::string(name) + "\""};
    auto bytes = readFile(file);
    if (!bytes) return Error{bytes.error()};
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

Result<std::shared_ptr<const TemplateDocument>> BuiltInResources::loadTemplate(
    std::string_view name) const {
    std::filesystem::path file = find(name, {".json"});
    if (file.empty()) return Error{"no built-in template \"" + std::string(name) + "\""};
    auto text = readFile(file);
    if (!text) return Error{text.error()};
    auto doc = parseTemplate(*text, name);
    if (!doc) return Error{doc.error()};
    return std::make_shared<const TemplateDocument>(std::move(*doc));
}

}  // namespace sl
