/*
 * Puts one purchase question at a time on an overlay card and hands the answer to a callback. Both
 * buttons and press end in close, which gives the answer once.
 */
#include "platform/services/DrawnPurchaseSheet.h"

#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/services/OverlayCard.h"

namespace sl {

// Leaves an open question unanswered. The card's node lives in the engine's scene, so it is
// touched only while the engine exists.
DrawnPurchaseSheet::~DrawnPurchaseSheet() {
    if (root_ && Engine::exists()) root_->destroy();
}

void DrawnPurchaseSheet::ask(const StoreProduct& product, std::function<void(bool buy)> answer) {
    // A question still open is answered with cancel first, so its callback is not lost.
    if (root_) close(false);
    answer_ = std::move(answer);
    OverlayCard card = buildOverlayCard(engine_, "SandboxPurchaseSheet", {0.97f, 0.95f, 1, 1}, "Buy", "Cancel");
    card.title->setText(product.localizedTitle.empty() ? product.id : product.localizedTitle);
    card.text->setText(product.localizedPriceString);
    card.footer->setText("Sandbox purchase: no money is taken");
    card.primary->onClick.add([this] { close(true); });
    card.secondary->onClick.add([this] { close(false); });
    root_ = card.root;
}

void DrawnPurchaseSheet::press(bool buy) {
    if (root_) close(buy);
}

// Needs an open card. root_ and answer_ are cleared before the callback runs, so the callback may
// ask again.
void DrawnPurchaseSheet::close(bool buy) {
    root_->destroy();
    root_ = nullptr;
    if (auto answer = std::exchange(answer_, {})) answer(buy);
}

}  // namespace sl
