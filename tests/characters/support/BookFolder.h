/*
 * Serves pictures, templates, dresses and faces to the character tests straight from the book's
 * source folders, with no package built. Pictures are indexed once by name and read from disk on
 * request, while templates are parsed anew at each call. The character resource source combines
 * the two: dresses become sprites through the current engine's picture cache, and faces pair a
 * parsed document with the pictures it draws from.
 */
#pragma once
// The demo book's source folders as the package would serve them: pictures by file name
// (without .png) from books/book_1/images, templates from books/book_1/templates.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "characters/CharacterResourceSource.h"
#include "platform/core/Engine.h"
#include "platform/template/PictureCache.h"

namespace sl::test {

inline std::filesystem::path bookFolder() {
    return std::filesystem::path(STORYLOOM_SOURCE_DIR) / "books/book_1";
}

class BookPictures final : public AssetSource {
  public:
    // Subfolders are not part of the key, so picture names must be unique across the whole tree; a
    // repeated name would replace the earlier path.
    BookPictures() {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(bookFolder() / "images"))
            if (entry.path().extension() == ".png")
                files_[entry.path().stem().string()] = entry.path();
    }
    std::string_view sourceName() const override { return "book_1 folder"; }
    bool contains(std::string_view name) const { return files_.find(name) != files_.end(); }
    // An unknown name comes back as an Error, and the file is opened in binary mode so that no
    // byte is altered.
    Result<std::vector<std::uint8_t>> loadImageBytes(std::string_view name) override {
        auto it = files_.find(name);
        if (it == files_.end()) return Error{"no picture " + std::string(name)};
        std::ifstream in(it->second, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    }

  private:
    // The transparent std::less<> lets find() take a string_view without building a string first.
    std::map<std::string, std::filesystem::path, std::less<>> files_;
};

// A missing file and a failed parse both come back as an Error, the latter with the parser's own
// text.
inline Result<std::shared_ptr<const TemplateDocument>> loadBookTemplate(const std::string& name) {
    std::ifstream in(bookFolder() / "templates" / (name + ".json"));
    if (!in) return Error{"no template " + name};
    std::stringstream text;
    text << in.rdbuf();
    auto doc = parseTemplate(text.str(), name);
    if (!doc) return Error{doc.error()};
    return std::make_shared<const TemplateDocument>(std::move(*doc));
}

// Dresses and faces from the book's folders, as the chapter resources would serve them.
class BookCharacterResources final : public CharacterResourceSource {
  public:
    explicit BookCharacterResources(std::shared_ptr<BookPictures> pictures)
        : pictures_(std::move(pictures)) {}
    // Checks the index first, so an unknown dress gives an empty Sprite and the cache is never
    // asked for it.
    Sprite findDress(std::string_view name) override {
        if (!pictures_->contains(name)) return {};
        return Sprite(Engine::current().service<PictureCache>().texture(*pictures_, name));
    }
    // The file is parsed at every call, but the first document is the one handed out, so repeated
    // requests share one pointer. A name that can't be loaded gives an empty template and is not
    // remembered.
    CharacterPartTemplate findCharacterPart(std::string_view name) override {
        auto doc = loadBookTemplate(std::string(name));
        if (!doc) return {};
        auto& known = parts_[std::string(name)];
        if (!known) known = *doc;  // one document per name, as the loader keeps them
        return {known, pictures_};
    }

  private:
    std::shared_ptr<BookPictures> pictures_;
    std::map<std::string, std::shared_ptr<const TemplateDocument>> parts_;
};

}  // namespace sl::test
