/*
 * Places styled spans as runs on lines, in two passes. The first walks the code points, gathers
 * the pieces of a word in word_ and commits them once a space, a line break or the end of the text
 * shows the word is complete; this fixes each run's x and its line. The second, finishLines, needs
 * the finished lines to work out heights, baselines and alignment. lineX_ and pendingSpace_ carry
 * the pen position between words, and lineStarts_ ties runs to lines, so a line must be open
 * before a word is placed.
 */
#include "platform/richtext/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/Utf8.h"

namespace sl {
namespace {

// The share of the free space that goes before the content: a 120 wide line in a 200 wide box
// moves by 0, 40 or 80.
float alignFactor(HorizontalAlign a) {
    return a == HorizontalAlign::left ? 0.f : a == HorizontalAlign::center ? 0.5f : 1.f;
}
float alignFactor(VerticalAlign a) {
    return a == VerticalAlign::top ? 0.f : a == VerticalAlign::middle ? 0.5f : 1.f;
}
// Rounds to whole pixels and never below 1, so a size of 0.3 still asks for a 1 pixel face.
int pixelSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

}  // namespace

void TextLayout::clear() {
    runs_.clear();
    chars_.clear();
    lines_.clear();
    lineStarts_.clear();
    lineEmptyHeight_.clear();
    word_.clear();
    wordWidth_ = pendingSpace_ = lineX_ = 0;
    textHeight_ = textWidth_ = 0;
}

// Without a base face the layout stays empty and hasFont() is false; with empty text it is just as
// empty, but hasFont() is true. The first line is opened before the spans because placeWord reads
// lineStarts_.back().
void TextLayout::build(const MarkupText& text, const LayoutSettings& settings, FontLibrary& fonts) {
    clear();
    lineSpacing_ = settings.lineSpacing > 0 ? settings.lineSpacing : 1;
    FontFace* base =
        fonts.face(settings.family, settings.bold, settings.italic, pixelSize(settings.fontSize));
    hasFont_ = base != nullptr;
    if (!base || text.plain.empty()) return;
    newLine(static_cast<float>(base->lineSkip()));
    layoutSpans(text, settings, fonts, base);
    finishLines(settings, static_cast<float>(base->lineSkip()));
}

void TextLayout::layoutSpans(const MarkupText& text, const LayoutSettings& settings,
                             FontLibrary& fonts, FontFace* base) {
    const std::string& plain = text.plain;
    float wrap = settings.width;
    for (const StyledSpan& span : text.spans) {
        const MarkupStyle& st = span.style;
        FaceChoice choice{nullptr, pixelSize(st.size > 0 ? st.size : settings.fontSize),
                          settings.bold || st.bold, settings.italic || st.italic};
        choice.face = fonts.face(settings.family, choice.bold, choice.italic, choice.pixelSize);
        // The whole choice is replaced, not just the face, so that the run records the size and
        // style of the face it really uses. The markup's colour still applies.
        if (!choice.face)
            choice = {base, pixelSize(settings.fontSize), settings.bold, settings.italic};
        FontFace* face = choice.face;
        MarkupColor color = st.hasColor ? st.color : settings.color;
        std::size_t pos = span.begin;
        while (pos < span.end) {
            auto cpBegin = static_cast<std::uint32_t>(pos);
            char32_t c = utf8::next(plain, pos);
            auto cpEnd = static_cast<std::uint32_t>(pos);
            if (c == '\n') {
                // The finished word belongs to the line being closed, so it goes first. The new
                // line remembers this face's line skip as its height in case nothing is placed on
                // it.
                placeWord(plain, wrap);
                newLine(static_cast<float>(face->lineSkip()));
                pendingSpace_ = 0;
            } else if (utf8::isSpace(c)) {
                // Placing a word resets pendingSpace_, while with no word waiting the call does
                // nothing, so consecutive spaces add up: two spaces and a tab make six space
                // advances. Spaces after an explicit break survive as an indent.
                placeWord(plain, wrap);
                pendingSpace_ += face->advance(' ') * (c == '\t' ? 4.f : 1.f);
            } else if (!word_.empty() && word_.back().end == cpBegin &&
                       word_.back().face == choice && word_.back().color == color) {
                // Pieces are joined by the resolved face and colour, not by span, so <b> inside an
                // already bold label does not split the run. A word may also continue across
                // spans, as in "un<b>do</b>", and is then wrapped as a whole.
                word_.back().end = cpEnd;
            } else {
                word_.push_back({cpBegin, cpEnd, choice, color, 0});
            }
        }
    }
    // The last word has no space or break after it to place it.
    placeWord(plain, wrap);
}

void TextLayout::placeWord(const std::string& plain, float wrapWidth) {
    if (word_.empty()) return;
    wordWidth_ = 0;
    for (WordPart& part : word_) {
        part.width = part.face.face->measure(
            std::string_view(plain).substr(part.begin, part.end - part.begin));
        wordWidth_ += part.width;
    }
    // With a width of 100, a pen at 60, a space of 10 and a word of 40, the sum of 110 moves the
    // word to a new line. A line without runs is never left this way, since a fresh one would
    // offer no more than the indent back.
    bool lineHasRuns = runs_.size() > lineStarts_.back();
    if (wrapWidth > 0 && lineHasRuns && lineX_ + pendingSpace_ + wordWidth_ > wrapWidth) {
        newLine(0);
        pendingSpace_ = 0;  // the space at a wrap is not drawn
    }
    // Tested again after the wrap: a word that is too wide even for its new line has to be cut.
    if (wrapWidth > 0 && lineX_ + pendingSpace_ + wordWidth_ > wrapWidth) {
        breakLongWord(plain, wrapWidth);
    } else {
        float x = lineX_ + pendingSpace_;
        for (const WordPart& part : word_) {
            addRun(plain, part.begin, part.end, part.face, part.color, x, part.width);
            x += part.width;
        }
        lineX_ = x;
    }
    pendingSpace_ = 0;
    word_.clear();
}

// A word wider than the line is cut between glyphs, as many on each line as fit.
void TextLayout::breakLongWord(const std::string& plain, float wrapWidth) {
    float x = lineX_ + pendingSpace_;
    for (const WordPart& part : word_) {
        std::size_t pos = part.begin;
        while (pos < part.end) {
            float room = wrapWidth - x, used = 0;
            std::size_t take = pos;
            while (take < part.end) {
                std::size_t at = take;
                char32_t c = utf8::next(plain, take);
                float a = part.face.face->advance(c);
                bool fits = utf8::isMark(c) || used + a <= room;
                // One glyph is taken on an empty line even if it does not fit. Without this a
                // width narrower than a glyph would open new lines forever.
                bool firstOnEmptyLine = at == pos && runs_.size() == lineStarts_.back();
                if (!fits && !firstOnEmptyLine) {
                    take = at;
                    break;
                }
                used += a;
            }
            // Nothing fitted beside the runs already here, so the same position is tried again on
            // an empty line, where the rule above ensures progress.
            if (take == pos) {
                newLine(0);
                x = 0;
                continue;
            }
            auto b = static_cast<std::uint32_t>(pos), e = static_cast<std::uint32_t>(take);
            // The pen moves by the shaped width that addRun measures, not by the sum of advances
            // used to choose the cut.
            x += addRun(plain, b, e, part.face, part.color, x, -1);
            pos = take;
            // Only a cut opens a line; when the part is used up, the next part continues at x on
            // the same line.
            if (pos < part.end) {
                newLine(0);
                x = 0;
            }
        }
    }
    lineX_ = x;
}

float TextLayout::addRun(const std::string& plain, std::uint32_t begin, std::uint32_t end,
                         const FaceChoice& choice, MarkupColor color, float x, float width) {
    FontFace* face = choice.face;
    std::string_view text = std::string_view(plain).substr(begin, end - begin);
    if (width < 0) width = face->measure(text);
    auto runIndex = static_cast<std::uint32_t>(runs_.size());
    auto firstChar = static_cast<std::uint32_t>(chars_.size());
    float cum = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = utf8::next(text, pos);
        cum += face->advance(c);
        // A mark widens the character before it within this run. One that opens a run has none
        // there to join and counts as a character itself.
        if (utf8::isMark(c) && chars_.size() > firstChar)
            chars_.back().right = cum;
        else
            chars_.push_back({runIndex, cum});
    }
    // Unshaped advances only place the cuts; the shaped width is the run's true width.
    float scale = cum > 0 ? width / cum : 0;
    // If the advances add up to 50 and the shaped width is 45, the scale is 0.9 and a glyph ending
    // at 20 ends at 18. The last edge is then set to the exact width, so rounding cannot clip a
    // fully shown run.
    for (std::size_t k = firstChar; k < chars_.size(); ++k) chars_[k].right *= scale;
    if (chars_.size() > firstChar) chars_.back().right = width;
    LayoutRun run;
    run.begin = begin;
    run.end = end;
    run.face = face;
    run.pixelSize = choice.pixelSize;
    run.bold = choice.bold;
    run.italic = choice.italic;
    run.color = color;
    run.x = x;
    run.width = width;
    run.height = static_cast<float>(face->height());
    run.firstChar = firstChar;
    run.charCount = static_cast<std::uint32_t>(chars_.size()) - firstChar;
    runs_.push_back(run);
    return width;
}

// Stores the index the next run will get, so a line ends where the following one starts.
// pendingSpace_ is left to the caller.
void TextLayout::newLine(float lineHeightIfEmpty) {
    lineStarts_.push_back(static_cast<std::uint32_t>(runs_.size()));
    lineEmptyHeight_.push_back(lineHeightIfEmpty);
    lineX_ = 0;
}

void TextLayout::finishLines(const LayoutSettings& settings, float baseLineSkip) {
    float top = 0;
    for (std::size_t i = 0; i < lineStarts_.size(); ++i) {
        std::uint32_t first = lineStarts_[i];
        std::uint32_t last = i + 1 < lineStarts_.size() ? lineStarts_[i + 1]
                                                        : static_cast<std::uint32_t>(runs_.size());
        float above = 0, below = 0, width = 0;
        for (std::uint32_t r = first; r < last; ++r) {
            const FontFace& f = *runs_[r].face;
            // Runs of mixed sizes share a baseline. With ascents 30 and 20 and line skips 40 and
            // 26, above is 30, below is 10, and the smaller run sits 10 lower than the larger.
            above = std::max(above, static_cast<float>(f.ascent()));
            below = std::max(below, static_cast<float>(f.lineSkip() - f.ascent()));
            width = std::max(width, runs_[r].x + runs_[r].width);
        }
        float height = first == last
                           ? (lineEmptyHeight_[i] > 0 ? lineEmptyHeight_[i] : baseLineSkip)
                           : above + below;
        for (std::uint32_t r = first; r < last; ++r)
            runs_[r].y = top + above - static_cast<float>(runs_[r].face->ascent());
        lines_.push_back({top, height * lineSpacing_, width});
        textWidth_ = std::max(textWidth_, width);
        top += height * lineSpacing_;
    }
    textHeight_ = top;
    // Without a wrap width the lines are aligned against the widest one. Vertically, text taller
    // than the box gets a negative shift unless it is top-aligned: 140 in 100, middle, moves up by
    // 20.
    float boxWidth = settings.width > 0 ? settings.width : textWidth_;
    float dy =
        settings.height > 0 ? (settings.height - textHeight_) * alignFactor(settings.vertical) : 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        float dx = (boxWidth - lines_[i].width) * alignFactor(settings.horizontal);
        lines_[i].top += dy;
        std::uint32_t first = lineStarts_[i];
        std::uint32_t last = i + 1 < lineStarts_.size() ? lineStarts_[i + 1]
                                                        : static_cast<std::uint32_t>(runs_.size());
        for (std::uint32_t r = first; r < last; ++r) {
            runs_[r].x += dx;
            runs_[r].y += dy;
        }
    }
}

}  // namespace sl
