/*
 * Finds font files, opens them through SDL_ttf and keeps the faces for reuse. face() looks a
 * request up in faces_ and calls open() on a miss; open() prefers a styled file over the regular
 * one with a drawn style. A FontFace owns its TTF_Font and remembers advances as they are asked
 * for. Pointers from face() belong to the library and last until setFolder() or its destruction.
 */
#include "platform/richtext/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"

namespace sl {

// Takes over the font, which the destructor closes. Ids are not reused, so a font opened again
// after setFolder() gets a new one.
FontFace::FontFace(TTF_Font* font, int syntheticStyle) : font_(font) {
    static std::uint64_t nextId = 1;
    id_ = nextId++;
    TTF_SetFontStyle(font_, syntheticStyle);
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(font_, 1);
    TTF_SetFontDirection(font_, TTF_DIRECTION_LTR);
    lineSkip_ = TTF_FontLineSkip(font_);
    ascent_ = TTF_FontAscent(font_);
    height_ = TTF_FontHeight(font_);
    latin_.fill(-1);
}

FontFace::~FontFace() {
    TTF_CloseFont(font_);
}

// Below 256 the code point is an index into latin_, where -1 means not asked yet: U+0041 is slot
// 65, while U+4E00 goes to others_. A glyph whose metrics fail is remembered as 0.
float FontFace::advance(char32_t c) const {
    float* slot = nullptr;
    if (c < latin_.size()) {
        slot = &latin_[c];
        if (*slot >= 0) return *slot;
    } else if (auto it = others_.find(c); it != others_.end()) {
        return it->second;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(font_, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) != 0)
        adv = 0;
    auto a = static_cast<float>(adv);
    if (slot)
        *slot = a;
    else
        others_.emplace(c, a);
    return a;
}

float FontFace::measure(std::string_view text) const {
    if (text.empty()) return 0;
    scratch_.assign(text);  // SDL_ttf wants a terminated string; the buffer is reused
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font_, scratch_.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

FontLibrary::FontLibrary() : folder_(defaultFolder()) {
    ttfReady_ = TTF_Init() == 0;  // counted: each library quits only its own start
    if (!ttfReady_) logError("Fonts: SDL_ttf failed to start: {}", TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Faces must close before TTF_Quit(); left to the members' own destruction they would close
    // after it.
    faces_.clear();
    if (ttfReady_) TTF_Quit();
}

void FontLibrary::setFolder(std::string folder) {
    folder_ = std::move(folder);
    faces_.clear();
    reportedMissing_.clear();
}

std::string FontLibrary::assetFolder() {
    if (const char* env = std::getenv("STORYLOOM_ASSETS")) return env;
    if (char* p = SDL_GetBasePath()) {
        std::string beside = std::string(p) + "assets";
        SDL_free(p);
        std::error_code ec;
        if (std::filesystem::is_directory(beside + "/Fonts", ec)) return beside;
    }
    return STORYLOOM_BUILD_ASSETS_DIR;
}

std::string FontLibrary::defaultFolder() {
    if (const char* env = std::getenv("STORYLOOM_FONTS")) return env;
    return assetFolder() + "/Fonts";
}

FontFace* FontLibrary::face(std::string_view family, bool bold, bool italic, int pixelSize) {
    if (!ttfReady_ || pixelSize <= 0) return nullptr;
    Key key{std::string(family), bold, italic, pixelSize};
    auto it = faces_.find(key);
    // A null from open() is stored as well, so a missing font costs one try per key until
    // setFolder().
    if (it == faces_.end()) it = faces_.emplace(key, open(key)).first;
    return it->second.get();
}

std::unique_ptr<FontFace> FontLibrary::open(const Key& key) {
    namespace fs = std::filesystem;
    auto path = [&](std::string_view suffix) {
        return (fs::path(folder_) / (key.family + std::string(suffix) + ".ttf")).string();
    };
    // Styled files first; the regular file with a drawn style when the family has none.
    std::vector<std::string> styled;
    if (key.bold && key.italic)
        styled = {path("-BoldOblique"), path("-BoldItalic")};
    else if (key.bold)
        styled = {path("-Bold")};
    else if (key.italic)
        styled = {path("-Oblique"), path("-Italic")};
    // A styled file that exists but will not open is passed over, ending at the regular file.
    // Style 0 keeps SDL_ttf from emboldening or slanting a face that already has the style.
    for (const auto& file : styled) {
        std::error_code ec;
        if (!fs::exists(file, ec)) continue;
        if (TTF_Font* f = TTF_OpenFont(file.c_str(), key.size))
            return std::make_unique<FontFace>(f, 0);
    }
    std::string regular = path("");
    TTF_Font* f = TTF_OpenFont(regular.c_str(), key.size);
    if (!f) {
        // One log line per file: a family asked for at 12 and 24 pixels makes two keys but one
        // entry here.
        if (reportedMissing_.insert(regular).second)
            logError("Font not found: {} ({})", regular, TTF_GetError());
        return nullptr;
    }
    int style = (key.bold ? TTF_STYLE_BOLD : 0) | (key.italic ? TTF_STYLE_ITALIC : 0);
    return std::make_unique<FontFace>(f, style);
}

}  // namespace sl
