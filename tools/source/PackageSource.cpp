/*
 * Reads a package listing into a flat list of assets, each tied to the place in the listing that
 * named it. The text passes a syntax check, is parsed, and goes entry by entry through a Reader,
 * which adds one asset for a file or one for each match of a pattern. Duplicates are removed last,
 * over the expanded list. An unusable listing ends the read early, while a bad entry is reported
 * and the next one is still read, so one run can show many problems.
 */
#include "tools/source/PackageSource.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "platform/core/Result.h"
#include "platform/json/Diagnostic.h"
#include "platform/json/JsonPlaces.h"

namespace sl::tools {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool globMatchFrom(std::string_view p, std::string_view s) {
    while (!p.empty()) {
        if (p.starts_with("**/")) {
            // Zero or more whole folders.
            std::string_view rest = p.substr(3);
            if (globMatchFrom(rest, s)) return true;
            for (std::size_t i = 0; i < s.size(); ++i)
                if (s[i] == '/' && globMatchFrom(rest, s.substr(i + 1))) return true;
            return false;
        }
        if (p.front() == '*') {
            std::string_view rest = p.substr(1);
            for (std::size_t i = 0; i <= s.size(); ++i) {
                if (globMatchFrom(rest, s.substr(i))) return true;
                if (i < s.size() && s[i] == '/') return false;
            }
            return false;
        }
        if (s.empty()) return false;
        if (p.front() == '?' ? s.front() == '/' : p.front() != s.front()) return false;
        p.remove_prefix(1);
        s.remove_prefix(1);
    }
    // The pattern has to cover the whole path, so leftover characters mean no match.
    return s.empty();
}

std::string normalText(const fs::path& p) {
    return p.lexically_normal().generic_string();
}

// The files a pattern matches, sorted: the fixed folders at its start are walked, the rest
// matched against each file's path below them.
std::vector<fs::path> expand(const fs::path& bookDir, const std::string& pattern) {
    std::string normal = normalText(fs::path(pattern));
    std::size_t wild = normal.find_first_of("*?");
    std::size_t cut = normal.rfind('/', wild);
    std::string fixed = cut == std::string::npos ? "" : normal.substr(0, cut);
    std::string rest = cut == std::string::npos ? normal : normal.substr(cut + 1);
    fs::path base = (bookDir / fixed).lexically_normal();
    std::vector<fs::path> found;
    std::error_code ec;
    // With ec, a missing folder gives an empty walk instead of an exception, and the entry ends in
    // the "matches no file" warning.
    for (auto it = fs::recursive_directory_iterator(base, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (globMatch(rest, it->path().lexically_relative(base).generic_string()))
            found.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps the asset order the same on each machine.
    std::sort(found.begin(), found.end());
    return found;
}

struct Reader {
    fs::path bookDir;
    fs::path listing;
    std::string text;
    std::vector<SourceProblem>& problems;

    SourceSpot spotAt(std::size_t offset) const {
        TextPlace at = placeAt(text, offset);
        return {listing, at.line, at.column};
    }
    void problem(SourceSpot at, std::string message) {
        problems.push_back({std::move(at), std::move(message)});
    }

    void entry(const json& e, SourceSpot at, PackageSource& out) {
        if (!e.is_object()) return problem(at, "an asset entry must be an object");
        // A value of the wrong type reads as an empty string, just like a missing key.
        auto textOf = [&](const char* key) -> std::string {
            auto it = e.find(key);
            return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        // Does not return, so a misspelled key and a later problem in the same entry are both
        // reported.
        for (const auto& [key, value] : e.items())
            if (key != "kind" && key != "name" && key != "file" && key != "files")
                problem(at, "unknown key \"" + key + "\" in an asset entry");
        std::string kindName = textOf("kind");
        std::optional<AssetKind> kind = parseAssetKind(kindName);
        if (!kind)
            return problem(
                at, "unknown asset kind \"" + kindName + "\" (text, image, audio or template)");
        std::string file = textOf("file"), files = textOf("files"), name = textOf("name");
        // The two sides are equal when both keys are given or neither is.
        if (!file.empty() == !files.empty())
            return problem(at, "an asset entry names either \"file\" or \"files\"");
        if (!file.empty()) {
            fs::path path = (bookDir / file).lexically_normal();
            if (name.empty()) name = path.stem().string();
            std::error_code ec;
            if (!fs::is_regular_file(path, ec))
                return problem(at, "missing asset: " + std::string(assetKindName(*kind)) + " \"" +
                                       name + "\": no file " + normalText(path));
            out.assets.push_back({*kind, name, path, at});
            return;
        }
        if (!name.empty())
            return problem(at, "a \"files\" entry names its assets after the files; drop \"name\"");
        std::vector<fs::path> found = expand(bookDir, files);
        // A pattern such as *.json in the book folder also finds the listing itself, which is not
        // an asset.
        std::erase_if(found, [&](const fs::path& p) {
            return p.lexically_normal() == listing.lexically_normal();
        });
        if (found.empty()) out.warnings.push_back({at, "\"" + files + "\" matches no file"});
        for (const fs::path& path : found)
            out.assets.push_back({*kind, path.stem().string(), path, at});
    }
};

Result<std::string> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"cannot read"};
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void findDuplicates(PackageSource& source, std::vector<SourceProblem>& problems) {
    // Maps to positions in kept, not pointers, since kept moves its elements as it grows. The kind
    // is part of the key, so an image and a sound may share a name. The first asset stays and
    // later ones are reported against it.
    std::map<std::pair<AssetKind, std::string>, std::size_t> seen;
    std::vector<SourceAsset> kept;
    for (SourceAsset& a : source.assets) {
        auto [it, fresh] = seen.emplace(std::pair{a.kind, a.name}, kept.size());
        if (fresh) {
            kept.push_back(std::move(a));
            continue;
        }
        const SourceAsset& first = kept[it->second];
        problems.push_back({a.listedAt, "duplicate asset: " + std::string(assetKindName(a.kind)) +
                                            " \"" + a.name + "\" from " + normalText(a.file) +
                                            " is also made from " + normalText(first.file) + " (" +
                                            first.listedAt.text() + ")"});
    }
    source.assets = std::move(kept);
}

}  // namespace

std::string SourceSpot::text() const {
    std::string t = file.lexically_normal().generic_string();
    if (line > 0) t += ":" + std::to_string(line) + ":" + std::to_string(column);
    return t;
}

std::string SourceProblem::text() const {
    return at.text() + ": " + message;
}

bool globMatch(std::string_view pattern, std::string_view path) {
    return globMatchFrom(pattern, path);
}

PackageSource readPackageSource(const fs::path& bookDir, std::vector<SourceProblem>& problems) {
    PackageSource source;
    source.listing = bookDir / "package.json";
    auto text = readAll(source.listing);
    if (!text) {
        problems.push_back({{source.listing}, "cannot read the package listing"});
        return source;
    }
    // Has to come before json::parse, which throws on malformed text; the offset found here gives
    // the message its line and column.
    if (auto bad = sl::json::checkSyntax(*text)) {
        TextPlace at = placeAt(*text, bad->offset);
        problems.push_back({{source.listing, at.line, at.column}, "invalid JSON: " + bad->message});
        return source;
    }
    Reader reader{bookDir, source.listing, *text, problems};
    json doc = json::parse(*text);
    if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string()) {
        reader.problem(reader.spotAt(0), "the listing needs a \"name\" (the package name)");
        return source;
    }
    source.name = doc["name"].get<std::string>();
    if (doc.contains("version")) {
        const json& v = doc["version"];
        // A whole number without a minus sign is stored as unsigned, so -1 and 1.5 fail, as does
        // 4294967296, one more than 32 bits hold. The default version then stays.
        if (!v.is_number_unsigned() || v.get<std::uint64_t>() > UINT32_MAX)
            reader.problem(reader.spotAt(0), "\"version\" must be a whole number from 0");
        else
            source.version = v.get<std::uint32_t>();
    }
    for (const auto& [key, value] : doc.items())
        if (key != "name" && key != "version" && key != "assets")
            reader.problem(reader.spotAt(0), "unknown key \"" + key + "\" in the listing");
    if (!doc.contains("assets") || !doc["assets"].is_array()) {
        reader.problem(reader.spotAt(0), "the listing needs an \"assets\" list");
        return source;
    }
    std::vector<std::size_t> offsets = sl::json::elementOffsets(*text, {"assets"});
    const json& assets = doc["assets"];
    // offsets runs parallel to assets; an entry without an offset is placed at the start of the
    // listing.
    for (std::size_t i = 0; i < assets.size(); ++i)
        reader.entry(assets[i], reader.spotAt(i < offsets.size() ? offsets[i] : 0), source);
    findDuplicates(source, problems);
    return source;
}

}  // namespace sl::tools
