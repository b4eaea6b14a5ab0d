#include "dialogs/choices/TextChoiceButton.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTweens.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/tween/TweenManager.h"
#include "text/markup/PlayerName.h"

namespace sl {

// The pattern "##.#": no leading zero, at most one decimal, halves away from zero.
std::string TextChoiceButton::formatPercentage(float percentage) {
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
    if (contentText) contentText->setText(substitutePlayerName(std::string(text)));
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
