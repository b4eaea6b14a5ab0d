/*
 * Lays out marked-up text and draws it as one picture per run. Setters mark the label dirty only
 * on a real change, and layout() rebuilds lazily through forceMeshUpdate(), so many changes cost
 * one build. draw() calls layout() first, then renews the run pictures if layoutCount_ or the
 * screen scale has moved on. runPictures_ shares its indexes with the layout's runs, so it must be
 * renewed after each build.
 */
#include "platform/richtext/RichTextLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/DrawContext.h"
#include "platform/render/DrawState.h"
#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/TextRunCache.h"

namespace sl {
namespace {

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

void RichTextLabel::awake() {
    fonts_ = &engine().service<FontLibrary>();
}

FontLibrary& RichTextLabel::fonts() {
    if (!fonts_) fonts_ = &Engine::current().service<FontLibrary>();
    return *fonts_;
}

void RichTextLabel::setText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    parseMarkup(text_, markup_);
    markDirty();
}

void RichTextLabel::appendText(std::string_view text) {
    if (text.empty()) return;
    text_.append(text);
    // The joined text is parsed from its start, so markup split between two pieces is seen whole.
    parseMarkup(text_, markup_);
    markDirty();
}

void RichTextLabel::setFontFamily(std::string family) {
    if (family == settings_.family) return;
    settings_.family = std::move(family);
    markDirty();
}

void RichTextLabel::setFontSize(float size) {
    // Written as !(size > 0) so that NaN is refused along with zero and negatives.
    if (size == settings_.fontSize || !(size > 0)) return;
    settings_.fontSize = size;
    markDirty();
}

void RichTextLabel::setBold(bool bold) {
    if (bold == settings_.bold) return;
    settings_.bold = bold;
    markDirty();
}

void RichTextLabel::setItalic(bool italic) {
    if (italic == settings_.italic) return;
    settings_.italic = italic;
    markDirty();
}

void RichTextLabel::setColor(Color color) {
    // Compared as bytes, so a change too small to show costs no layout: 0.5 and 0.501 both give
    // 128. A real change needs one, as the runs carry their own colours.
    MarkupColor c{toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    if (c == settings_.color) return;
    settings_.color = c;
    markDirty();
}

Color RichTextLabel::color() const {
    const MarkupColor& c = settings_.color;
    return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}

void RichTextLabel::setAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    if (horizontal == settings_.horizontal && vertical == settings_.vertical) return;
    settings_.horizontal = horizontal;
    settings_.vertical = vertical;
    markDirty();
}

void RichTextLabel::setLineSpacing(float times) {
    if (times == settings_.lineSpacing || !(times > 0)) return;
    settings_.lineSpacing = times;
    markDirty();
}

void RichTextLabel::setWordWrap(bool wrap) {
    if (wrap == wordWrap_) return;
    wordWrap_ = wrap;
    markDirty();
}

bool RichTextLabel::needsLayout() const {
    // The node's size is compared on each ask, so a resize needs no call to markDirty().
    return dirty_ || node().size() != laidOutSize_;
}

void RichTextLabel::forceMeshUpdate() {
    if (!needsLayout()) return;
    Vec2 size = node().size();
    settings_.width = wordWrap_ ? size.x : 0;
    settings_.height = size.y;
    layout_.build(markup_, settings_, fonts());
    laidOutSize_ = size;
    dirty_ = false;
    ++layoutCount_;
}

const TextLayout& RichTextLabel::layout() {
    forceMeshUpdate();
    return layout_;
}

int RichTextLabel::characterCount() {
    return static_cast<int>(layout().characterCount());
}

float RichTextLabel::preferredHeight() {
    return layout().textHeight();
}

float RichTextLabel::preferredWidth() {
    return preferredSize(0).x;
}

// Built in scratch_ from a copy of the settings, so measuring leaves layout_ alone and does not
// make draw() renew its pictures.
Vec2 RichTextLabel::preferredSize(float width) {
    LayoutSettings s = settings_;
    s.width = width;
    s.height = 0;
    scratch_.build(markup_, s, fonts());
    return {scratch_.textWidth(), scratch_.textHeight()};
}

// Runs are rendered at the screen's scale, so text stays sharp however the canvas is scaled.
void RichTextLabel::resolveRunPictures(DrawContext& context, float scale) {
    picturesScale_ = scale;
    picturesLayout_ = layoutCount_;
    const auto& runs = layout_.runs();
    runPictures_.assign(runs.size(), nullptr);
    auto& cache = engine().service<TextRunCache>();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const LayoutRun& run = runs[i];
        // Size 24 at scale 1.5 gives 36. At least 1, since face() refuses 0.
        int size =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(run.pixelSize) * scale)));
        FontFace* face = fonts().face(settings_.family, run.bold, run.italic, size);
        if (!face) continue;
        std::string_view text =
            std::string_view(markup_.plain).substr(run.begin, run.end - run.begin);
        runPictures_[i] = cache.get(context, *face, text);
    }
}

bool RichTextLabel::addDrawState(DrawState& state, std::uint64_t) const {
    // These are settings draw() depends on, maxVisible_ among them though the layout is built
    // without it.
    const MarkupColor& c = settings_.color;
    state.add(std::string_view(text_)).add(std::string_view(settings_.family))
        .add(settings_.fontSize).add(settings_.bold).add(settings_.italic)
        .add(static_cast<int>(c.r << 24 | c.g << 16 | c.b << 8 | c.a))
        .add(static_cast<int>(settings_.horizontal)).add(static_cast<int>(settings_.vertical))
        .add(settings_.lineSpacing).add(wordWrap_).add(maxVisible_);
    return true;
}

void RichTextLabel::draw(DrawContext& context) {
    const TextLayout& laid = layout();
    if (laid.runs().empty() || maxVisible_ == 0) return;
    const Affine& m = context.transform();
    // The square root of the area scale: a and d of 2 give 2, and mirroring changes nothing. Zero
    // or NaN draws nothing.
    float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (!(scale > 0)) return;
    // A drift of up to 1% keeps the old pictures: those made at 2.0 are renewed once the scale is
    // more than 0.02 away.
    if (picturesLayout_ != layoutCount_ ||
        std::fabs(scale - picturesScale_) > 0.01f * picturesScale_)
        resolveRunPictures(context, scale);
    // Unrotated, each picture starts on a whole screen pixel and keeps its pixel size, so
    // it is copied as it was rendered, never resampled.
    const bool snap = m.b == 0 && m.c == 0 && m.a != 0 && m.d != 0;

    Vec2 size = node().size(), pivot = node().pivot();
    float left = -pivot.x * size.x, top = (1 - pivot.y) * size.y;
    // A negative maxVisible_ becomes a huge count, so everything shows: -1 gives 4294967295. Zero
    // has already returned above.
    auto visible = static_cast<std::uint32_t>(maxVisible_);
    const auto& chars = laid.characters();
    const auto& runs = laid.runs();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const LayoutRun& run = runs[i];
        if (run.firstChar >= visible) break;  // runs follow character order
        const Texture* picture = runPictures_[i].get();
        if (!picture) continue;
        auto pw = static_cast<float>(picture->width()), ph = static_cast<float>(picture->height());
        float shownPixels = pw;
        // The run where the visible count ends is cut after its last visible character. With 12
        // visible, a run of characters 10 to 14, width 50 and a 100-pixel picture, chars[11].right
        // of 20 gives 40 pixels.
        if (run.firstChar + run.charCount > visible && run.width > 0)
            shownPixels = std::min(pw, std::round(chars[visible - 1].right * pw / run.width));
        if (shownPixels <= 0) continue;
        float x = left + run.x, yTop = top - run.y;
        if (snap) {
            // Maps to the screen, rounds there and maps back: with a = 2 and tx = 0.5, 10.1 lands
            // on 20.7, rounds to 21 and becomes 10.25.
            x = (std::round(m.a * x + m.tx) - m.tx) / m.a;
            yTop = (std::round(m.d * yTop + m.ty) - m.ty) / m.d;
        }
        const MarkupColor& c = run.color;
        Color tint{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
        // Picture pixels divided by scale are local units. The same shownPixels cuts both
        // rectangles, so a part-shown run is cropped, not squeezed.
        RectF local{x, yTop - ph / scale, shownPixels / scale, ph / scale};
        context.drawTexture(*picture, local, RectF{0, 0, shownPixels, ph}, tint);
    }
}

}  // namespace sl
