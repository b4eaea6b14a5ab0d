/*
 * Shows a chapter's errors in a panel on a canvas of its own. awake() builds the panel and its
 * label once and leaves it hidden; show() rewrites the text and reveals it, hide() puts it away.
 * show() relies on the label and panel made by awake(), so it may be called only after that, while
 * hide() and shown() also work before.
 */
#include "app/play/LintOverlay.h"

#include <fmt/format.h>

#include "platform/core/Node.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl {
namespace {

// Drawn over everything the gameplay scene's canvases hold.
constexpr int overlaySortingOrder = 1000;

// A problem's text may quote markup; a look-alike bracket keeps the label from reading it.
std::string plain(std::string_view text) {
    // Going byte by byte keeps UTF-8 text whole, as "<" never occurs inside a longer character.
    // "<b>" becomes "‹b>".
    std::string out;
    for (char c : text) out += c == '<' ? std::string("‹") : std::string(1, c);
    return out;
}

}  // namespace

void LintOverlay::awake() {
    node().addComponent<Canvas>().setSortingOrder(overlaySortingOrder);
    Node& panel = node().createChild("panel");
    panel.setSize({1040, 900});
    panel.setLocalPosition({0, 480});
    auto& backdrop = panel.addComponent<Image>();
    backdrop.setDrawEmptyAsColor(true);
    backdrop.setColor({0.25f, 0.04f, 0.06f, 0.92f});
    Node& labelNode = panel.createChild("problems");
    // The label is 60 units smaller than the panel both ways, leaving a margin of 30 on each side
    // when centred.
    labelNode.setSize({980, 840});
    label_ = &labelNode.addComponent<RichTextLabel>();
    label_->setFontSize(28);
    label_->setColor({1, 0.93f, 0.9f, 1});
    label_->setWordWrap(true);
    label_->setAlignment(HorizontalAlign::left, VerticalAlign::top);
    panel_ = &panel;
    panel.setActive(false);
}

void LintOverlay::show(const Diagnostics& problems) {
    std::size_t errors = errorCount(problems);
    text_ = fmt::format("<b>The chapter was not reloaded: {} error{}</b>\n", errors,
                        errors == 1 ? "" : "s");
    std::size_t shown = 0;
    for (const Diagnostic& d : problems) {
        // Other problems are skipped, so the lines agree with the error count in the heading.
        if (!d.isError()) continue;
        // Compares before counting up, so exactly maxLines errors are listed and the next one ends
        // the loop. Were the limit 10 with 13 errors, the eleventh would write "and 3 more".
        if (shown++ == maxLines) {
            text_ += fmt::format("… and {} more\n", errors - maxLines);
            break;
        }
        text_ += plain(d.text()) + "\n";
    }
    text_ += "\nPlaying the last version that read well. Save a fix to reload.";
    label_->setText(text_);
    panel_->setActive(true);
}

void LintOverlay::hide() {
    if (panel_) panel_->setActive(false);
    text_.clear();
}

bool LintOverlay::shown() const {
    return panel_ && panel_->activeSelf();
}

}  // namespace sl
