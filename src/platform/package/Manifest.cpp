/*
 * Turns manifest JSON into a checked Manifest and back. Both directions go through the private
 * record structs, whose describe functions tie each JSON key to a field. Reading maps kind names
 * to AssetKind and then applies manifestProblems, which PackageWriter::write also uses;
 * manifestText only converts and checks nothing.
 */
#include "platform/package/Manifest.h"

#include <set>
#include <utility>

#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"
#include "platform/package/EntryPath.h"
#include "platform/package/Sha256.h"

namespace sl {
namespace {

// The JSON shape; the kind stays text here so that an unknown kind is an error, not a default.
struct AssetRecord {
    std::string kind;
    std::string name;
    std::string path;
    std::string sha256;
    template <class V>
    static void describe(V& v) {
        v("kind", &AssetRecord::kind);
        v("name", &AssetRecord::name);
        v("path", &AssetRecord::path);
        v("sha256", &AssetRecord::sha256);
    }
};

struct ManifestRecord {
    std::string name;
    std::uint32_t version = 0;
    std::vector<AssetRecord> assets;
    template <class V>
    static void describe(V& v) {
        v("name", &ManifestRecord::name);
        v("version", &ManifestRecord::version);
        v("assets", &ManifestRecord::assets);
    }
};

// Puts "; " between entries, so "a" and "b" give "a; b".
std::string joinProblems(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& p : problems) text += (text.empty() ? "" : "; ") + p;
    return text;
}

}  // namespace

std::vector<std::string> manifestProblems(const Manifest& m) {
    std::vector<std::string> problems;
    if (!isPlainPackageName(m.name))
        problems.push_back("the package name \"" + m.name + "\" is not a plain name");
    // The key is kind plus name, so a text and an image may both be called "door". Both sets hold
    // views into m's strings, which stay unchanged here.
    std::set<std::pair<AssetKind, std::string_view>> names;
    std::set<std::string_view> paths;
    for (const ManifestAsset& a : m.assets) {
        std::string what = std::string(assetKindName(a.kind)) + " \"" + a.name + "\"";
        if (a.name.empty())
            problems.push_back("an asset has no name (path \"" + a.path + "\")");
        else if (!names.insert({a.kind, a.name}).second)
            problems.push_back(what + " is listed twice");
        // A path that fails this check is not entered in the set, so it is reported as unsafe and
        // not also as a duplicate.
        if (!isSafeEntryPath(a.path))
            problems.push_back(what + " has the unsafe path \"" + a.path + "\"");
        else if (!paths.insert(a.path).second)
            problems.push_back("the path \"" + a.path + "\" is used twice");
        if (!isSha256Hex(a.sha256)) problems.push_back(what + " has no valid sha256");
    }
    return problems;
}

Result<Manifest> parseManifest(std::string_view text) {
    Result<ManifestRecord> record = json::read<ManifestRecord>(text);
    if (!record) return Error{"manifest.json: " + record.error()};
    Manifest m{record->name, record->version, {}};
    std::vector<std::string> problems;
    m.assets.reserve(record->assets.size());
    for (AssetRecord& a : record->assets) {
        std::optional<AssetKind> kind = parseAssetKind(a.kind);
        if (!kind) {
            // The asset is left out of m, so manifestProblems can't report its other faults; the
            // loop goes on to collect further unknown kinds.
            problems.push_back("asset \"" + a.name + "\" has the unknown kind \"" + a.kind + "\"");
            continue;
        }
        m.assets.push_back({*kind, std::move(a.name), std::move(a.path), std::move(a.sha256)});
    }
    // Runs even after unknown kinds were found, so that one error carries both lists, unknown
    // kinds first.
    std::vector<std::string> more = manifestProblems(m);
    problems.insert(problems.end(), more.begin(), more.end());
    if (!problems.empty()) return Error{"manifest.json: " + joinProblems(problems)};
    return m;
}

std::string manifestText(const Manifest& m) {
    // The braces fill the records by position, so the field order of AssetRecord and
    // ManifestRecord matters here.
    ManifestRecord record{m.name, m.version, {}};
    for (const ManifestAsset& a : m.assets)
        record.assets.push_back({std::string(assetKindName(a.kind)), a.name, a.path, a.sha256});
    return json::write(record);
}

}  // namespace sl
