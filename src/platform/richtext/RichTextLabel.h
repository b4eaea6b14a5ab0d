#pragma once
// A rich-text label on a UI node: marked-up text (see RichTextMarkup.h) laid out in the
// node's rectangle with word wrap and alignment, and a visible-character limit that shows
// only the first N characters. Changing the limit never lays the text out again, so a
// typewriter reveal costs only drawing; changing the text, the style or the node's size does,
// once, on the next query or draw (or at once with forceMeshUpdate).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Drawable.h"
#include "platform/richtext/RichTextMarkup.h"
#include "platform/richtext/TextLayout.h"

namespace sl {

class FontLibrary;

class RichTextLabel : public Drawable {
  public:
    static constexpr int showAll = 99999;

    // Labels let taps through to what lies under them.
    RichTextLabel() { setRaycastTarget(false); }

    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    void appendText(std::string_view text);

    const LayoutSettings& settings() const { return settings_; }
    void setFontFamily(std::string family);
    void setFontSize(float size);
    void setBold(bool bold);
    void setItalic(bool italic);
    void setColor(Color color);
    Color color() const;
    void setAlignment(HorizontalAlign horizontal, VerticalAlign vertical);
    void setLineSpacing(float times);
    // Off: one line per explicit break, however wide.
    void setWordWrap(bool wrap);

    int maxVisibleCharacters() const { return maxVisible_; }
    void setMaxVisibleCharacters(int count) { maxVisible_ = count < 0 ? 0 : count; }

    // Lays the text out now if anything changed since the last layout.
    void forceMeshUpdate();
    // The visible characters of the current text (spaces and markup excluded).
    int characterCount();
    // Height of the current text laid out at the node's width; width of its widest line
    // when not wrapped.
    float preferredHeight();
    float preferredWidth();
    // The size the current text needs at a given width, leaving the label's layout alone.
    Vec2 preferredSize(float width);

    const TextLayout& layout();
    const MarkupText& markup() const { return markup_; }
    // How many layouts the label has made, so tests can prove a reveal makes none.
    std::uint64_t layoutCount() const { return layoutCount_; }

    void draw(DrawContext& context) override;
    bool addDrawState(DrawState& state, std::uint64_t frame) const override;

  protected:
    void awake() override;

  private:
    FontLibrary& fonts();
    void markDirty() { dirty_ = true; }
    bool needsLayout() const;
    void resolveRunPictures(DrawContext& context, float scale);

    std::string text_;
    MarkupText markup_;
    LayoutSettings settings_;
    bool wordWrap_ = true;
    TextLayout layout_;
    TextLayout scratch_;
    Vec2 laidOutSize_{-1, -1};
    int maxVisible_ = showAll;
    bool dirty_ = true;
    std::uint64_t layoutCount_ = 0;
    FontLibrary* fonts_ = nullptr;
    // Pictures of the layout's runs at the scale they were drawn at; cleared by layout.
    std::vector<TextureRef> runPictures_;
    float picturesScale_ = 0;
    std::uint64_t picturesLayout_ = 0;
};

}  // namespace sl
