/*
 * Turns a path into a LintPackage: a directory is read as a package's source listing, a regular
 * file is opened as a package. Both end in the same shape, a list of assets and a function that
 * reads one asset's text, so the checks need not know which it was. Problems met on the way go to
 * the caller's diagnostics, and a null pointer means there is nothing to lint.
 */
#include "tools/lint/LintPackage.h"

#include <fstream>
#include <iterator>

#include "platform/package/Package.h"
#include "tools/source/PackageSource.h"

namespace sl::tools {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<LintPackage> fromSource(const fs::path& dir, Diagnostics& out) {
    std::vector<SourceProblem> problems;
    PackageSource source = readPackageSource(dir, problems);
    for (const SourceProblem& p : problems)
        out.push_back(problemIn(p.at.file.lexically_normal().generic_string(), p.message,
                                Diagnostic::Kind::error, p.at.line, p.at.column));
    for (const SourceProblem& w : source.warnings) {
        out.push_back(problemIn(w.at.file.lexically_normal().generic_string(), w.message,
                                Diagnostic::Kind::warning, w.at.line, w.at.column));
    }
    // Problems alone do not stop the lint: as long as the listing gave a name, the assets it
    // yielded are still looked at.
    if (source.name.empty()) return nullptr;
    std::vector<LintAsset> assets;
    for (const SourceAsset& a : source.assets)
        assets.push_back({a.kind, a.name, a.file.lexically_normal().generic_string()});
    return std::make_unique<LintPackage>(
        source.name, std::move(assets), [](const LintAsset& a) -> Result<std::string> {
            // Opened only when the asset is read, so a listed file that is missing shows up then.
            // Binary mode keeps the bytes as they are, and offsets into the text match the file.
            std::ifstream in(a.file, std::ios::binary);
            if (!in) return Error{"cannot read"};
            return std::string(std::istreambuf_iterator<char>(in), {});
        });
}

std::unique_ptr<LintPackage> fromPackage(const fs::path& file, Diagnostics& out) {
    auto opened = Package::open(file);
    if (!opened) {
        out.push_back(problemIn(file.generic_string(), "cannot open the package: " + opened.error()));
        return nullptr;
    }
    // The reader below captures this pointer by value, which keeps the package alive as long as
    // the LintPackage that holds the reader.
    std::shared_ptr<Package> package = *opened;
    std::vector<LintAsset> assets;
    for (AssetKind kind :
         {AssetKind::text, AssetKind::image, AssetKind::audio, AssetKind::nodeTemplate})
        for (const std::string& name : package->names(kind))
            assets.push_back({kind, name, package->name() + "/" + name});
    return std::make_unique<LintPackage>(
        package->name(), std::move(assets), [package](const LintAsset& a) -> Result<std::string> {
            if (a.kind == AssetKind::text) return package->loadText(a.name);
            auto bytes = package->loadBytes(a.kind, a.name);
            if (!bytes) return Error{bytes.error()};
            return std::string(bytes->begin(), bytes->end());
        });
}

}  // namespace

LintPackage::LintPackage(std::string name, std::vector<LintAsset> assets, TextReader reader)
    : name_(std::move(name)), assets_(std::move(assets)), reader_(std::move(reader)) {}

// The pointer leads into `assets_` and is good only while this package lives. If two assets share
// kind and name, the first one listed is found.
const LintAsset* LintPackage::find(AssetKind kind, std::string_view name) const {
    for (const LintAsset& a : assets_)
        if (a.kind == kind && a.name == name) return &a;
    return nullptr;
}

bool LintPackage::contains(AssetKind kind, std::string_view name) const {
    return find(kind, name) != nullptr;
}

std::unique_ptr<LintPackage> openForLint(const fs::path& path, Diagnostics& out) {
    // With the error_code forms, a path that cannot be examined does not throw; it counts as
    // neither kind and gets the message at the end.
    std::error_code ec;
    if (fs::is_directory(path, ec)) return fromSource(path, out);
    if (fs::is_regular_file(path, ec)) return fromPackage(path, out);
    out.push_back(problemIn(path.generic_string(), "no such book folder or package file"));
    return nullptr;
}

bool isChapterAsset(const LintAsset& asset) {
    // The space is part of the prefix: "Chapter 3" is a chapter, "Chapters" is not.
    return asset.kind == AssetKind::text && asset.name.starts_with("Chapter ");
}

}  // namespace sl::tools
