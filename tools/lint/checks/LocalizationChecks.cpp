// Localization keys: every key a template's labels name must be in every table, and the tables
// of one run must hold the same keys. Tables are the "language_" texts of the packages linted
// and, when none of them holds one, the app's built-in tables.
#include <fmt/format.h>

#include <map>
#include <set>

#include "content/LocalizationData.h"
#include "platform/json/JsonReader.h"
#include "platform/package/BuiltInResources.h"
#include "platform/template/TemplateDocument.h"
#include "tools/lint/LintCheck.h"

namespace sl::tools::checks {
namespace {

struct Table {
    std::string file;
    std::set<std::string> keys;
    const LintPackage* owner = nullptr;  // null: built in
};

struct LabelSettings {
    std::string LocalizationTextKey;
    template <class V>
    static void describe(V& v) {
        v("LocalizationTextKey", &LabelSettings::LocalizationTextKey);
    }
};

std::optional<Table> readTable(std::string file, const Result<std::string>& text,
                               const LintPackage* owner) {
    if (!text) return std::nullopt;
    Diagnostics ignored;  // a broken table is reported where it is checked as a text
    auto data = json::read<LocalizationData>(*text, ignored, file);
    if (!data) return std::nullopt;
    Table table{std::move(file), {}, owner};
    for (const LocalizationItem& item : data->items) table.keys.insert(item.key);
    return table;
}

std::vector<Table> tablesOf(const std::vector<const LintPackage*>& all) {
    std::vector<Table> tables;
    for (const LintPackage* package : all)
        for (const LintAsset& a : package->assets())
            if (a.kind == AssetKind::text && a.name.starts_with("language_"))
                if (auto t = readTable(a.file, package->readText(a), package))
                    tables.push_back(*t);
    if (!tables.empty()) return tables;
    for (const char* code : {"en", "pt"}) {
        std::string name = fmt::format("Language/language_{}", code);
        if (auto t = readTable("built-in " + name, BuiltInResources::shared().loadText(name),
                               nullptr))
            tables.push_back(*t);
    }
    return tables;
}

void keysOfNode(const NodeSpec& node, std::vector<std::string>& keys) {
    for (const ComponentSpec& c : node.components)
        if (c.type == "LocalizatedUIText")
            if (auto settings = json::read<LabelSettings>(c.settings); settings)
                keys.push_back(settings->LocalizationTextKey);
    for (const NodeSpec& child : node.children) keysOfNode(child, keys);
}

}  // namespace

void localizationKeys(const PackageLintInput& in, Diagnostics& out) {
    std::vector<Table> tables = tablesOf(in.all);
    for (const LintAsset& a : in.package.assets()) {
        if (a.kind != AssetKind::nodeTemplate) continue;
        auto text = in.package.readText(a);
        auto doc = text ? parseTemplate(*text, a.name) : Result<TemplateDocument>{Error{}};
        if (!doc) continue;  // the packer reports templates that cannot be read
        std::vector<std::string> keys;
        keysOfNode(doc->root, keys);
        for (const std::string& key : keys)
            for (const Table& t : tables)
                if (!t.keys.contains(key))
                    out.push_back(problemIn(
                        a.file, fmt::format("the label key \"{}\" is not in {}", key, t.file)));
    }
    // The tables of this package against every other table of the run.
    for (const Table& t : tables) {
        if (t.owner != &in.package) continue;
        for (const Table& other : tables)
            for (const std::string& key : other.keys)
                if (!t.keys.contains(key))
                    out.push_back(problemIn(
                        t.file, fmt::format("the key \"{}\" of {} is missing here", key, other.file)));
    }
}

}  // namespace sl::tools::checks
