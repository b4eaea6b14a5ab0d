#pragma once
// The resources built into the app (the assets/ folder): texts such as
// "Language/language_en" and "notification/notification_en", pictures and templates, asked
// for by name without extension. A name is looked up as NAME, NAME.json, NAME.txt (texts),
// NAME.png, NAME.webp (pictures) or NAME.json (templates) under the root.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/template/AssetSource.h"
#include "platform/template/TemplateDocument.h"

namespace sl {

class BuiltInResources final : public AssetSource {
  public:
    explicit BuiltInResources(std::filesystem::path root) : root_(std::move(root)) {}

    // The app's resources; the root is the source tree's assets/ unless the app sets another.
    static BuiltInResources& shared();
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& root() const { return root_; }

    Result<std::string> loadText(std::string_view name) const;
    Result<std::vector<std::uint8_t>> loadImageBytes(std::string_view name) override;
    Result<std::shared_ptr<const TemplateDocument>> loadTemplate(std::string_view name) const;
    bool containsText(std::string_view name) const {
        return !find(name, {"", ".json", ".txt"}).empty();
    }

    std::string_view sourceName() const override { return "built-in"; }

  private:
    std::filesystem::path find(std::string_view name,
                               std::initializer_list<std::string_view> extensions) const;

    std::filesystem::path root_;
};

}  // namespace sl
