#pragma once
// What lint looks at: one package's assets, from a book folder's listing (the files it names)
// or from a package file, with a way to read their text.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/json/Diagnostic.h"
#include "platform/package/AssetKind.h"

namespace sl::tools {

struct LintAsset {
    AssetKind kind = AssetKind::text;
    std::string name;
    std::string file;  // as diagnostics name it: the source file, or PACKAGE/ASSET
};

class LintPackage {
  public:
    using TextReader = std::function<Result<std::string>(const LintAsset&)>;

    LintPackage(std::string name, std::vector<LintAsset> assets, TextReader reader);

    const std::string& name() const { return name_; }
    const std::vector<LintAsset>& assets() const { return assets_; }
    bool contains(AssetKind kind, std::string_view name) const;
    const LintAsset* find(AssetKind kind, std::string_view name) const;
    Result<std::string> readText(const LintAsset& asset) const { return reader_(asset); }

  private:
    std::string name_;
    std::vector<LintAsset> assets_;
    TextReader reader_;
};

// A book folder (with package.json) or a package file. Problems of the listing or the file go
// to `out`; nothing comes back when there is nothing to look at.
std::unique_ptr<LintPackage> openForLint(const std::filesystem::path& path, Diagnostics& out);

// The text assets that are chapter scripts ("Chapter N").
bool isChapterAsset(const LintAsset& asset);

}  // namespace sl::tools
