#pragma once
// A content package: one zip with manifest.json at its root (see Manifest.h). Opening reads
// the zip's directory and the manifest and checks them (a truncated or damaged zip, an entry
// name that would leave the package, a manifest that names a missing entry: an error). Each
// asset's SHA-256 is checked when the asset is loaded, so opening stays fast; verifyAll()
// checks every asset at once (used before a download is trusted). A package opens from a file
// or from bytes in memory (which it then keeps). Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/package/AssetKind.h"
#include "platform/package/Manifest.h"
#include "platform/template/AssetSource.h"
#include "platform/template/TemplateDocument.h"

struct zip;

namespace sl {

class Package final : public AssetSource {
  public:
    // A larger asset is refused (a damaged or hostile zip could claim any size).
    static constexpr std::uint64_t maxAssetBytes = 256u << 20;

    static Result<std::shared_ptr<Package>> open(const std::filesystem::path& file);
    // `where` names the bytes in errors (a URL, a file name).
    static Result<std::shared_ptr<Package>> open(std::vector<std::uint8_t> bytes,
                                                 std::string_view where);
    ~Package() override;
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const std::string& name() const { return manifest_.name; }
    std::uint32_t version() const { return manifest_.version; }
    const Manifest& manifest() const { return manifest_; }
    // Empty for a package opened from bytes.
    const std::filesystem::path& file() const { return file_; }

    bool contains(AssetKind kind, std::string_view name) const;
    // Names of one kind in manifest order.
    std::vector<std::string> names(AssetKind kind) const;

    Result<std::string> loadText(std::string_view name);
    Result<std::vector<std::uint8_t>> loadBytes(AssetKind kind, std::string_view name);
    Result<std::vector<std::uint8_t>> loadImageBytes(std::string_view name) override {
        return loadBytes(AssetKind::image, name);
    }
    Result<std::vector<std::uint8_t>> loadAudioBytes(std::string_view name) {
        return loadBytes(AssetKind::audio, name);
    }
    // Parsed once and kept: characters and buttons are instantiated many times.
    Result<std::shared_ptr<const TemplateDocument>> loadTemplate(std::string_view name);

    // Reads every asset and checks its digest; the error lists every damaged one.
    Status verifyAll();

    std::string_view sourceName() const override { return manifest_.name; }

  private:
    struct Entry {
        std::size_t asset;  // index in manifest_.assets
        std::uint64_t zipIndex;
        std::uint64_t size;
    };
    Package(zip* archive, std::filesystem::path file, Manifest manifest);
    // Takes over the archive (discarded on failure); `bytes` are what it reads from, if any.
    static Result<std::shared_ptr<Package>> openArchive(zip* archive, const std::string& where,
                                                        std::filesystem::path file,
                                                        std::vector<std::uint8_t> bytes);
    Status indexEntries();
    const Entry* findEntry(AssetKind kind, std::string_view name) const;
    // Buffer: std::vector<std::uint8_t>, or std::string for text.
    template <class Buffer = std::vector<std::uint8_t>>
    Result<Buffer> readEntry(const Entry& entry);
    template <class Buffer>
    Result<Buffer> load(AssetKind kind, std::string_view name);

    std::vector<std::uint8_t> bytes_;  // the zip itself, when opened from memory
    zip* zip_;
    std::filesystem::path file_;
    Manifest manifest_;
    std::map<std::string, Entry, std::less<>> entries_[allAssetKinds.size()];
    std::map<std::string, std::shared_ptr<const TemplateDocument>, std::less<>> templates_;
};

}  // namespace sl
