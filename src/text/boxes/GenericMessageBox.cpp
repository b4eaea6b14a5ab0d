/*
 * Lays out one speech bubble around its text: Show sets the title, starts the body text, then
 * sizes the background from the height that text has just measured. The title's laid-out position,
 * size and font size are captured once, and fitting and mirroring are computed from that capture,
 * not from the node's current state. SetDirection and fitTitle both end in placeTitle, so side and
 * width can change in either order.
 */
#include "text/boxes/GenericMessageBox.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/richtext/RichTextLabel.h"
#include "text/boxes/GenericMessageBoxBackground.h"
#include "text/markup/MessageBoxText.h"
#include "text/markup/TextFit.h"

namespace sl {

void GenericMessageBox::awake() {
    captureTitlePosition();
}

void GenericMessageBox::captureTitlePosition() {
    // Must run before the first change to the plate; a second capture would take a widened or
    // mirrored plate for the layout, and it would drift from title to title.
    if (titleCaptured_ || !titleText) return;
    titleTextPosition_ = titleText->node().localPosition();
    titleSize_ = titleText->node().size();
    titleWidth_ = titleSize_.x;
    if (RichTextLabel* label = titleText->TextLabel()) titleFontSize_ = label->settings().fontSize;
    titleCaptured_ = true;
}

void GenericMessageBox::fitTitle() {
    captureTitlePosition();
    RichTextLabel* label = titleText ? titleText->TextLabel() : nullptr;
    if (!label || TitleMaxWidth <= titleSize_.x) return;
    float room = TitleMaxWidth - 2 * TitlePadding;
    TextFit::shrinkToWidth(*label, titleFontSize_, room);
    float needed = label->preferredWidth() + 2 * TitlePadding;
    // With a 300 wide plate, a maximum of 560 and padding 36, a name may take 488. One 400 wide
    // needs 472; one 100 wide needs 172 and keeps the 300.
    titleWidth_ = std::clamp(needed, titleSize_.x, TitleMaxWidth);
    titleText->node().setSize({titleWidth_, titleSize_.y});
    placeTitle();
}

// The plate's outer edge stays where the layout put it; it grows towards the middle.
void GenericMessageBox::placeTitle() {
    if (!titleText) return;
    // Half the growth is added because the position is taken as the plate's middle: laid out at
    // -240 and grown from 300 to 472, it moves 86 to -154, and its left edge stays at -390.
    float x = titleTextPosition_.x + (titleWidth_ - titleSize_.x) / 2 *
                                         (titleTextPosition_.x <= 0 ? 1.0f : -1.0f);
    titleText->node().setLocalPosition({isLeft_ ? x : -x, titleTextPosition_.y});
}

void GenericMessageBox::onEnable() {
    ClearContent();
}

float GenericMessageBox::Height() const {
    float text = contentText ? contentText->PreferedHeight() : 0;
    return text * 1.2f + static_cast<float>(MinimumHeight);
}

void GenericMessageBox::Show(std::string content, std::string title,
                             std::function<void()> callback) {
    showTitle(std::move(title));
    if (contentText) contentText->ShowText(std::move(content), std::move(callback));
    if (background) {
        background->boxHeight = static_cast<int>(Height());
        background->ShowBox();
    }
}

void GenericMessageBox::Hide() {
    if (contentText) contentText->HideText();
    if (background) background->HideBox();
}

void GenericMessageBox::ClearContent() {
    if (titleText) titleText->HideText();
    if (contentText) contentText->HideText();
    if (background) background->HideBox();
}

void GenericMessageBox::SetTitle(std::string title) {
    showTitle(std::move(title));
}

// No name, no plate: an empty plate reads as a speaker whose name was lost.
void GenericMessageBox::showTitle(std::string title) {
    if (!titleText) return;
    // Switched on before ShowText, since a switched-off text is shown whole without a reveal.
    titleText->node().setActive(!title.empty());
    if (title.empty()) {
        titleText->HideText();
        return;
    }
    titleText->ShowText(std::move(title));
    fitTitle();
}

void GenericMessageBox::SetDirection(bool left) {
    captureTitlePosition();
    isLeft_ = left;
    placeTitle();
    if (contentText)
        contentText->node().setLocalPosition(left ? contentTextPosition_Left
                                                  : contentTextPosition_Right);
    if (background) background->SetDirection(left);
}

}  // namespace sl
