#pragma once
// Fonts for the rich-text label, opened once per file, size and style and kept while the
// engine lives. A family is a file name stem in the font folder: "DejaVuSans" is
// DejaVuSans.ttf, with DejaVuSans-Bold.ttf, DejaVuSans-Oblique.ttf (or -Italic) and
// DejaVuSans-BoldOblique.ttf for its styles; a style without its own file is drawn by
// slanting or emboldening the regular one. A missing font is logged once and yields null.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/core/Engine.h"

struct _TTF_Font;

namespace sl {

// One opened font at one pixel size, with what layout asks of it often.
class FontFace {
  public:
    FontFace(_TTF_Font* font, int syntheticStyle);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    _TTF_Font* font() const { return font_; }
    // Unique for the life of the process (pictures of runs are kept by it).
    std::uint64_t id() const { return id_; }
    int lineSkip() const { return lineSkip_; }
    int ascent() const { return ascent_; }
    int height() const { return height_; }
    // Horizontal advance of one code point, unshaped (for positions inside a shaped run).
    float advance(char32_t c) const;
    // Width of a shaped run of UTF-8 text (no line breaks).
    float measure(std::string_view text) const;

  private:
    _TTF_Font* font_;
    std::uint64_t id_;
    int lineSkip_ = 0, ascent_ = 0, height_ = 0;
    mutable std::array<float, 256> latin_;
    mutable std::unordered_map<char32_t, float> others_;
    mutable std::string scratch_;
};

class FontLibrary : public EngineService {
  public:
    FontLibrary();
    explicit FontLibrary(Engine&) : FontLibrary() {}
    ~FontLibrary() override;

    // The folder the families are looked up in; by default the fonts of the build's assets.
    void setFolder(std::string folder);
    const std::string& folder() const { return folder_; }

    // Null when the family's regular file cannot be opened (logged once per file).
    FontFace* face(std::string_view family, bool bold, bool italic, int pixelSize);

    // assets/Fonts of the built-in resources (see assetFolder).
    static std::string defaultFolder();
    // The built-in resources: STORYLOOM_ASSETS, an assets/ folder beside the program (an
    // installed game), or the build's asset folder (programs and tests in the build tree).
    static std::string assetFolder();

  private:
    struct Key {
        std::string family;
        bool bold, italic;
        int size;
        // Spelled out: older libc++ cannot default <=> over std::string.
        bool operator<(const Key& o) const {
            return std::tie(family, bold, italic, size) < std::tie(o.family, o.bold, o.italic, o.size);
        }
    };
    std::unique_ptr<FontFace> open(const Key& key);

    std::string folder_;
    std::map<Key, std::unique_ptr<FontFace>, std::less<>> faces_;
    std::set<std::string> reportedMissing_;
    bool ttfReady_ = false;
};

}  // namespace sl
