/*
 * Fills a text choice and fits the button to its text. The first fit records the laid-out sizes,
 * and later fits start again from them, so repeated texts do not add up their growth.
 */
#include "dialogs/choices/TextChoiceButton.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTweens.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/tween/TweenManager.h"
#include "text/markup/PlayerName.h"
#include "text/markup/TextFit.h"

namespace sl {

// The pattern "##.#": no leading zero, at most one decimal, halves away from zero.
std::string TextChoiceButton::formatPercentage(float percentage) {
    // 12.34 becomes 123 tenths and shows as "12.3%"; 30 shows as "30%". The sign is dropped when
    // the value rounds to no tenths, so -0.04 shows as "%".
    long tenths = std::lround(std::fabs(static_cast<double>(percentage)) * 10.0);
    std::string text = (percentage < 0 && tenths > 0) ? "-" : "";
    if (tenths >= 10) text += fmt::format("{}", tenths / 10);
    if (tenths % 10 != 0) text += fmt::format(".{}", tenths % 10);
    return text + "%";
}

void TextChoiceButton::setPercentage(float percentage) {
    percentage_ = percentage;
    if (percentage_ >= 0 && percentageText) percentageText->setText(formatPercentage(percentage_));
}

void TextChoiceButton::setContent(std::string_view text) {
    if (!contentText) return;
    contentText->setText(substitutePlayerName(std::string(text)));
    fitContent();
}

float TextChoiceButton::baseHeight() const {
    return fontBase_ < 0 ? node().size().y : buttonBase_.y;
}

void TextChoiceButton::fitContent() {
    if (maxHeight <= 0) return;
    Node& label = contentText->node();
    // A negative fontBase_ means nothing was recorded yet; this must happen before the sizes below
    // change.
    if (fontBase_ < 0) {
        buttonBase_ = node().size();
        labelBase_ = label.size();
        fontBase_ = contentText->settings().fontSize;
    }
    // An earlier long text may have left a smaller font, which would falsify the measurement.
    contentText->setFontSize(fontBase_);
    // With a button of 80, a label of 40 and maxHeight 120, growth is at most 40. Text needing 60
    // grows both by 20; text needing 100 grows both by 40 and is shrunk to fit 80.
    float maxGrowth = std::max(0.0f, maxHeight - buttonBase_.y);
    float needed = contentText->preferredSize(labelBase_.x).y;
    float growth = std::clamp(needed - labelBase_.y, 0.0f, maxGrowth);
    label.setSize({labelBase_.x, labelBase_.y + growth});
    node().setSize({buttonBase_.x, buttonBase_.y + growth});
    if (needed > labelBase_.y + maxGrowth)
        TextFit::shrinkToHeight(*contentText, fontBase_, labelBase_.y + maxGrowth);
}

void TextChoiceButton::SetTimerDisplay(double time) {
    if (!TimerDisplayImage) return;
    auto& tweens = engine().service<TweenManager>();
    Image* ring = TimerDisplayImage;
    tweens.kill(ring);
    ring->node().setActive(true);
    ring->setFillAmount(1);
    fill(tweens, *ring, 0, time).setEase(Ease::linear);
}

}  // namespace sl
