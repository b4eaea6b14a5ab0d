/*
 * Builds a package in stages: the listing is read, each file is loaded and checked, what passed is
 * linted together, and only then is the output written. Problems gather in one report, so a broken
 * asset drops out while the rest are still checked, and an error from any stage before writing
 * stops it. File bytes stay in memory from the check to the writer, so what was checked is what
 * gets packed.
 */
#include "tools/pack/Packer.h"

#include <fstream>
#include <map>
#include <iterator>

#include "platform/package/MediaProbe.h"
#include "platform/package/PackageWriter.h"
#include "platform/template/TemplateDocument.h"
#include "platform/json/Diagnostic.h"
#include "platform/json/JsonPlaces.h"
#include "tools/lint/Linter.h"
#include "tools/source/PackageSource.h"

namespace sl::tools {
namespace {

namespace fs = std::filesystem;

std::string_view folderOf(AssetKind kind) {
    switch (kind) {
        case AssetKind::text:
            return "text";
        case AssetKind::image:
            return "images";
        case AssetKind::audio:
            return "audio";
        case AssetKind::nodeTemplate:
            return "templates";
    }
    return "text";
}

std::string shown(const fs::path& p) {
    return p.lexically_normal().generic_string();
}

// source points into PackageSource::assets, so that vector must not grow or be reordered while
// these exist. bytes holds the file until the writing loop in pack moves it out.
struct Checked {
    const SourceAsset* source;
    std::vector<std::uint8_t> bytes;
};

// The problem with one asset's bytes, or "". What a template names is lint's to check.
std::string problemWith(const SourceAsset& a, const std::vector<std::uint8_t>& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Templates must be JSON whatever their extension; other kinds only when the file ends in
    // .json, so a .txt text asset passes with no check here.
    bool json = a.kind == AssetKind::nodeTemplate || a.file.extension() == ".json";
    if (json) {
        if (auto bad = json::checkSyntax(text)) {
            TextPlace at = placeAt(text, bad->offset);
            return shown(a.file) + ":" + std::to_string(at.line) + ":" +
                   std::to_string(at.column) + ": invalid JSON: " + bad->message;
        }
    }
    if (a.kind == AssetKind::image) {
        if (auto info = probeImage(bytes); !info)
            return shown(a.file) + ": unreadable image: " + info.error();
    } else if (a.kind == AssetKind::audio) {
        if (auto kind = probeAudio(bytes); !kind)
            return shown(a.file) + ": unreadable sound: " + kind.error();
    } else if (a.kind == AssetKind::nodeTemplate) {
        auto doc = parseTemplate(text, a.name);
        if (!doc) return shown(a.file) + ": invalid template: " + doc.error();
    }
    return {};
}

// Writes one make rule in which the output depends on the listing and on each asset file, so a
// change to any of them triggers a new pack. A space or '#' gets a backslash and '$' is doubled;
// otherwise make would split "my cat.png" into two names.
void writeDepfile(const PackOptions& options, const PackageSource& source) {
    auto escape = [](std::string s) {
        std::string out;
        for (char c : s) {
            if (c == ' ' || c == '#' || c == '\\') out += '\\';
            if (c == '$') out += '$';
            out += c;
        }
        return out;
    };
    std::ofstream out(options.depfile);
    out << escape(fs::absolute(options.output).generic_string()) << ":";
    out << " \\\n  " << escape(fs::absolute(source.listing).lexically_normal().generic_string());
    for (const SourceAsset& a : source.assets)
        out << " \\\n  " << escape(fs::absolute(a.file).lexically_normal().generic_string());
    out << "\n";
}

// The checked assets as lint sees them, their text read from the bytes already in memory.
LintPackage lintView(const PackageSource& source, const std::vector<Checked>& checked) {
    std::vector<LintAsset> assets;
    std::map<std::string, const std::vector<std::uint8_t>*> bytes;
    for (const Checked& c : checked) {
        assets.push_back({c.source->kind, c.source->name, shown(c.source->file)});
        // Keyed by the shown path, which is what a LintAsset carries back to the reader below. The
        // pointers lead into checked, so lint has to run before pack moves the bytes into the
        // writer.
        bytes[shown(c.source->file)] = &c.bytes;
    }
    return LintPackage(source.name, std::move(assets),
                       [bytes](const LintAsset& a) -> Result<std::string> {
                           const std::vector<std::uint8_t>& b = *bytes.at(a.file);
                           return std::string(b.begin(), b.end());
                       });
}

}  // namespace

PackReport pack(const PackOptions& options, PackProgress& progress) {
    PackReport report;
    std::vector<SourceProblem> problems;
    PackageSource source = readPackageSource(options.bookDir, problems);
    report.packageName = source.name;
    for (const SourceProblem& p : problems) report.errors.push_back(p.text());
    for (const SourceProblem& w : source.warnings) report.warnings.push_back(w.text());

    std::vector<Checked> checked;
    progress.stage("checking", source.assets.size());
    for (std::size_t i = 0; i < source.assets.size(); ++i) {
        const SourceAsset& a = source.assets[i];
        progress.step(i, shown(a.file));
        std::ifstream in(a.file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        // The iterators read the stream buffer directly and leave the stream's state alone, so a
        // failed open shows up here while an empty file passes.
        if (!in.good() && !in.eof()) {
            report.errors.push_back(shown(a.file) + ": cannot read");
            continue;
        }
        if (std::string problem = problemWith(a, bytes); !problem.empty()) {
            report.errors.push_back(problem);
            continue;
        }
        checked.push_back({&a, std::move(bytes)});
    }
    progress.step(source.assets.size(), "");
    LintPackage linted = lintView(source, checked);
    lintPackage(linted, {&linted}, report.lint);
    sortDiagnostics(report.lint);

    PackageWriter writer(source.name, source.version);
    for (Checked& c : checked) {
        const SourceAsset& a = *c.source;
        // The listed name with the source file's extension: image "cover" from art/front.png is
        // stored as images/cover.png.
        std::string path =
            std::string(folderOf(a.kind)) + "/" + a.name + a.file.extension().string();
        if (Status added = writer.add(a.kind, a.name, path, std::move(c.bytes)); !added)
            report.errors.push_back(a.listedAt.text() + ": " + added.error());
    }
    // Catches a listing whose name is an empty string. When the listing could not be read the name
    // is empty too, but problems already says why.
    if (source.name.empty() && problems.empty())
        report.errors.push_back(shown(source.listing) + ": no package name");
    if (!report.errors.empty() || hasErrors(report.lint)) {
        progress.finish();
        return report;
    }
    progress.stage("writing", 100);
    // The writer reports a fraction and the stage has 100 steps, so 0.5 becomes step 50.
    Status written = writer.write(options.output, [&](double done) {
        progress.step(static_cast<std::size_t>(done * 100), shown(options.output));
    });
    progress.finish();
    if (!written) {
        report.errors.push_back(written.error());
        return report;
    }
    // Comes after the write has succeeded, so a failed pack does not touch the dependency list.
    if (!options.depfile.empty()) writeDepfile(options, source);
    report.assetCount = checked.size();
    report.written = true;
    return report;
}

}  // namespace sl::tools
