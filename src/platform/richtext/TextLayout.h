#pragma once
// Lays marked-up text out in a rectangle: styled runs shaped by the font, greedy word wrap,
// explicit line breaks, horizontal and vertical alignment. Positions are in the label's
// units from the rectangle's top-left corner, y growing downwards.
//
// The visible characters are the glyphs that show: spaces, line breaks and markup are not
// characters, and a combining mark belongs to the glyph before it. Each character knows the
// run it is drawn in and where it ends inside the run, so a reveal only moves a limit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/richtext/RichTextMarkup.h"

namespace sl {

class FontFace;
class FontLibrary;

enum class HorizontalAlign : std::uint8_t { left, center, right };
enum class VerticalAlign : std::uint8_t { top, middle, bottom };

struct LayoutSettings {
    std::string family = "DejaVuSans";
    float fontSize = 36;
    bool bold = false;
    bool italic = false;
    MarkupColor color;
    float width = 0;   // 0 or less: no wrapping
    float height = 0;  // for vertical alignment
    HorizontalAlign horizontal = HorizontalAlign::left;
    VerticalAlign vertical = VerticalAlign::top;
    float lineSpacing = 1;  // times the font's line skip
};

// A shaped stretch of one style on one line, drawn as one image.
struct LayoutRun {
    std::uint32_t begin = 0, end = 0;  // bytes of the plain text
    FontFace* face = nullptr;
    int pixelSize = 0;  // the face's size, so a drawing can open it at another scale
    bool bold = false, italic = false;
    MarkupColor color;
    float x = 0, y = 0;  // top-left of the font's box (the baseline is face ascent below)
    float width = 0;
    float height = 0;
    std::uint32_t firstChar = 0, charCount = 0;
};

struct LayoutChar {
    std::uint32_t run = 0;
    float right = 0;  // where the glyph ends, from the run's left edge
};

struct LayoutLine {
    float top = 0, height = 0, width = 0;
};

class TextLayout {
  public:
    // Replaces the layout; reuses storage, so laying out again allocates only to grow.
    void build(const MarkupText& text, const LayoutSettings& settings, FontLibrary& fonts);
    void clear();

    const std::vector<LayoutRun>& runs() const { return runs_; }
    const std::vector<LayoutChar>& characters() const { return chars_; }
    const std::vector<LayoutLine>& lines() const { return lines_; }
    std::uint32_t characterCount() const { return static_cast<std::uint32_t>(chars_.size()); }
    // The height of all lines and the width of the widest one.
    float textHeight() const { return textHeight_; }
    float textWidth() const { return textWidth_; }
    // False when the label's font could not be opened (nothing is laid out then).
    bool hasFont() const { return hasFont_; }

  private:
    struct FaceChoice {
        FontFace* face;
        int pixelSize;
        bool bold, italic;
        friend bool operator==(const FaceChoice&, const FaceChoice&) = default;
    };
    struct WordPart {
        std::uint32_t begin, end;
        FaceChoice face;
        MarkupColor color;
        float width;
    };
    void layoutSpans(const MarkupText& text, const LayoutSettings& settings, FontLibrary& fonts,
                     FontFace* base);
    void placeWord(const std::string& plain, float wrapWidth);
    void breakLongWord(const std::string& plain, float wrapWidth);
    // Returns the run's width; a negative width is measured.
    float addRun(const std::string& plain, std::uint32_t begin, std::uint32_t end,
                 const FaceChoice& face, MarkupColor color, float x, float width);
    void newLine(float lineHeightIfEmpty);
    void finishLines(const LayoutSettings& settings, float baseLineSkip);

    std::vector<WordPart> word_;
    float wordWidth_ = 0;
    float pendingSpace_ = 0;
    float lineX_ = 0;
    std::uint32_t lineFirstRun_ = 0;
    float lineSpacing_ = 1;

    std::vector<LayoutRun> runs_;
    std::vector<LayoutChar> chars_;
    std::vector<LayoutLine> lines_;
    std::vector<std::uint32_t> lineStarts_;  // first run of each line
    std::vector<float> lineEmptyHeight_;
    float textHeight_ = 0, textWidth_ = 0;
    bool hasFont_ = false;
};

}  // namespace sl
