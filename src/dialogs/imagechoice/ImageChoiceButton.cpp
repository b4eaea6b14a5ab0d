/*
 * Moves a picture between selected (larger, white), passed over (own size, grey) and neutral (own
 * size, white). Highlight, Dim and Dehighlight differ only in the scale and tint they hand to
 * settle, which works on the images and OriginalScale gathered in onEnable. growPicturesIn then
 * replaces OriginalScale with one scale shared by the row, so later states are measured from that.
 */
#include "dialogs/imagechoice/ImageChoiceButton.h"

#include "dialogs/PresenterSteps.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTweens.h"
#include "platform/tween/TweenManager.h"

namespace sl {

void ImageChoiceButton::onEnable() {
    childrenImages_.clear();
    node().getComponentsInChildren(childrenImages_, true);
    // Read before the node is set to zero, because the growth ends at this size.
    OriginalScale = node().localScale();
    auto& tweens = engine().service<TweenManager>();
    node().setLocalScale({0, 0});
    tweens.scale(node(), OriginalScale, animationDuration);
}

void ImageChoiceButton::press() {
    if (onSelect)
        onSelect(*this);
    else
        OnClick();
}

void ImageChoiceButton::settle(Vec2 scale, Color tint) {
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(&node());
    tweens.scale(node(), scale, animationDuration);
    for (Image* image : childrenImages_)
        if (image->node().activeInHierarchy())
            color(tweens, *image, {tint.r, tint.g, tint.b, image->alpha()}, animationDuration);
}

void ImageChoiceButton::Highlight() {
    settle(OriginalScale + HighlightedScaleIncreaseAmount, Color::white());
}

void ImageChoiceButton::Dim() {
    settle(OriginalScale, dimmedTint);
}

void ImageChoiceButton::Dehighlight() {
    settle(OriginalScale, Color::white());
}

void growPicturesIn(TweenManager& tweens, const std::vector<ImageChoiceButton*>& pictures,
                    const std::vector<int>& listPlace, Vec2 wanted, double duration) {
    if (pictures.empty()) return;
    std::vector<Node*> nodes;
    for (ImageChoiceButton* picture : pictures) nodes.push_back(&picture->node());
    float grow = pictures.front()->HighlightedScaleIncreaseAmount.x;
    // The ratio is taken on x and applied to both axes: wanted 0.7 and fitted 0.56 give 0.8 of
    // `wanted`. wanted.x must not be 0.
    Vec2 scale = wanted * (PictureChoiceLayout::fittingScale(nodes, wanted.x, grow) / wanted.x);
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        ImageChoiceButton* picture = pictures[k];
        picture->OriginalScale = scale;
        // listPlace runs parallel to `pictures`; with a duration of 0.4, place 2 waits 0.4 * 2 *
        // 0.5 = 0.4.
        PresenterSteps::growIn(tweens, picture->node(), scale, duration,
                               duration * listPlace[k] * 0.5,
                               [picture] { picture->setClickable(true); });
    }
}

}  // namespace sl
