/*
 * Draws the currency bar and decides what its buttons may do at a given moment. Events heard
 * between onEnable and onDisable update three pieces of shared state: IsPaused, the open popup and
 * the purchase lock. homeBtn, iapBtn and SettingBtnOnPress test the popup and the lock before
 * acting. System dialog events take a detour: the bar raises GamePaused or GameUnpaused itself,
 * and hears that event like any other listener, which leads through setPaused to the restyle
 * tweens. The key countdown is polled each frame instead.
 */
#include "screens/economy/CurrencyBarHandler.h"

#include <cstdio>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Button.h"
#include "platform/input/Input.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTweens.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/services/Analytics.h"
#include "platform/tween/TweenManager.h"
#include "screens/economy/IAPDialogHandler.h"
#include "screens/economy/RewardDialogHandler.h"
#include "screens/system/PopupDialog.h"
#include "state/GameData.h"
#include "story/audio/SFXController.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// Each subscription needs its own id: listen(false) builds fresh closures, which cannot be
// compared with the ones added earlier, so the owner and id are what stays the same between the
// two calls.
enum : int { currencyId = 1, openedDialogId, closedDialogId, purchaseStartId, purchaseEndId,
             openedPopupId, closedPopupId, pausedId, unpausedId };

// Passes a null node through as null, so a failed name lookup can be fed straight in.
template <class C>
C* componentAt(Node* node) {
    return node ? node->getComponent<C>() : nullptr;
}

void playClick() {
    if (SFXController* sounds = SFXController::instance()) sounds->PlayClickSFX();
}

}  // namespace

void CurrencyBarHandler::awake() {
    registerInstance();
    const std::pair<std::string_view, void (CurrencyBarHandler::*)()> buttons[] = {
        {"homeBtn", &CurrencyBarHandler::homeBtn},
        {"iapBtn", &CurrencyBarHandler::iapBtn},
        {"settingBtn", &CurrencyBarHandler::SettingBtnOnPress}};
    // A button missing from the layout is skipped. The member pointer is copied into the closure
    // because the table it comes from is gone once awake returns.
    for (const auto& [name, press] : buttons)
        if (auto* button = componentAt<Button>(node().findInDescendants(name)))
            button->onClick.add([this, press = press] { (this->*press)(); });
    findUnsetReferences();
}

void CurrencyBarHandler::start() { updateCurrencyBarValue(); }

bool CurrencyBarHandler::inGamePlayScene() const {
    return node().scene() && node().scene()->name() == "GamePlayScene";
}

// Fills only references that are still null, so ones assigned beforehand win. The key and gem
// labels are searched for in the whole scene, the rest only below the bar. Outside GamePlayScene
// the last three lookups are not reached.
void CurrencyBarHandler::findUnsetReferences() {
    Scene* scene = node().scene();
    auto label = [scene](std::string_view name) {
        return componentAt<RichTextLabel>(scene ? scene->findInDescendants(name) : nullptr);
    };
    if (!keyText) keyText = label("keyText");
    if (!gemText) gemText = label("gemText");
    if (!keyTimerText) keyTimerText = componentAt<RichTextLabel>(node().findInDescendants("keyTimer"));
    if (!homeBtnImage) homeBtnImage = componentAt<Image>(node().findInDescendants("homeBtn"));
    if (!inGamePlayScene()) {
        // The chapter's number and its backing belong to the chapter scene's bar only.
        for (std::string_view name : {"chapterText", "homeBG"})
            if (Node* part = node().findInDescendants(name)) part->setActive(false);
        return;
    }
    if (!chapterText) chapterText = componentAt<RichTextLabel>(node().findInDescendants("chapterText"));
    if (!homeBGImage) homeBGImage = componentAt<Image>(node().findInDescendants("homeBG"));
    if (!barBGImage) barBGImage = componentAt<Image>(node().findInDescendants("barBG"));
}

void CurrencyBarHandler::onEnable() {
    listen(true);
    // The back key runs the same homeBtn as a tap, so both obey the same blocks and popup rule.
    backListener_ = engine().service<Input>().addBackListener([this] { homeBtn(); });
    if (chapterText && GameData::selectedChapterID > 0)
        chapterText->setText("Ch " + std::to_string(GameData::selectedChapterID));
}

void CurrencyBarHandler::onDisable() {
    listen(false);
    // Zero stands for no registered listener; resetting it keeps a second disable from removing
    // the same one again.
    if (backListener_) engine().service<Input>().removeBackListener(backListener_);
    backListener_ = 0;
}

void CurrencyBarHandler::listen(bool on) {
    EventCenter& bus = EventCenter::instance();
    auto handler = [this](int id, auto call) {
        return EventHandler::bind(this, id, [call](const void* sender, const std::any&) { call(sender); });
    };
    // One table serves both adding and removing, so the two cannot drift apart. The IsPaused tests
    // in the last two rows drop repeated pause or unpause events, which would otherwise restart
    // the fades.
    const std::pair<std::string_view, EventHandler> handlers[] = {
        {EventNames::CurrencyValueUpdated, handler(currencyId, [this](const void*) { updateCurrencyBarValue(); })},
        {EventNames::OpenedSystemDialog, handler(openedDialogId, [this](const void* s) { onOpenedSystemDialog(s); })},
        {EventNames::ClosedSystemDialog, handler(closedDialogId, [this](const void* s) { onClosedSystemDialog(s); })},
        {EventNames::IAPPurchaseStart, handler(purchaseStartId, [this](const void*) { DisableInteraction(); })},
        {EventNames::IAPPurchaseEnd, handler(purchaseEndId, [this](const void*) { EnableInteraction(); })},
        {EventNames::OpenedPopup, handler(openedPopupId, [this](const void* s) { onOpenedPopup(s); })},
        {EventNames::ClosedPopup, handler(closedPopupId, [this](const void* s) { onClosedPopup(s); })},
        {EventNames::GamePaused, handler(pausedId, [this](const void*) { if (!IsPaused) setPaused(true); })},
        {EventNames::GameUnpaused, handler(unpausedId, [this](const void*) { if (IsPaused) setPaused(false); })},
    };
    for (const auto& [event, handle] : handlers) {
        if (on) bus.AddObserver(event, handle);
        else bus.RemoveObserver(event, handle);
    }
}

void CurrencyBarHandler::update() { showKeyTimer(); }

void CurrencyBarHandler::updateCurrencyBarValue() {
    GameData* data = GameData::getInstance();
    if (!data) return;
    if (keyText) keyText->setText(std::to_string(data->getUserKey()));
    if (gemText) gemText->setText(std::to_string(data->getUserGem()));
}

// Writes the label alone and leaves GameData as it is, so the next updateCurrencyBarValue
// overwrites the forced number.
void CurrencyBarHandler::ForceSetKeyDisplay(int amount) {
    if (keyText) keyText->setText(std::to_string(amount));
}

// The free keys come one per period, on the server's clock and here alike: once a second the
// timer grants what fell due, and the label counts down to the next key while below the most.
void CurrencyBarHandler::showKeyTimer() {
    GameData* data = GameData::getInstance();
    const double now = engine().clock().unscaledTime();
    // Without a due time from the server or a spend, the timer would grant every missing key.
    const bool due = GameData::nextFreeKeyTime > UtcTime{};
    if (data && due && now >= nextTimerCheck_) {
        // Counted from now, not from the previous due moment, so a long stall leads to one check
        // instead of a burst to catch up.
        nextTimerCheck_ = now + 1;
        data->UpdateTimer();
    }
    if (!keyTimerText) return;
    const double left = GameData::keyCountDownTimeInSecond;
    // The upper bound also keeps the cast below within int and the text within its buffer: the
    // longest possible result is "2777:46:38".
    const bool counting = data && due && GameData::gameConfig && data->getUserKey() < GameData::gameConfig->max_free_key_count &&
                          left > 0 && left < 9999999.0;
    keyTimerText->node().setActive(counting);
    if (!counting) return;
    // The fraction is cut off: 3725.8 becomes 3725, which is 1 hour, 62 % 60 = 2 minutes and 5
    // seconds, shown as "1:02:05".
    const int seconds = static_cast<int>(left);
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    // This runs every frame while the text changes once a second, so an equal text is not set
    // again.
    if (keyTimerText->text() != text) keyTimerText->setText(text);
}

// Only the first dialog schedules a pause; one opened on top just takes over as the remembered
// sender. With A open and then B, there is one pause, A's closing is ignored and B's closing
// unpauses.
void CurrencyBarHandler::onOpenedSystemDialog(const void* sender) {
    if (!lastOpenedSystemDialog) startRoutine(raiseAtEndOfFrame(EventNames::GamePaused));
    lastOpenedSystemDialog = sender;
}

void CurrencyBarHandler::onClosedSystemDialog(const void* sender) {
    if (!sender || sender != lastOpenedSystemDialog) return;
    startRoutine(raiseAtEndOfFrame(EventNames::GameUnpaused));
    lastOpenedSystemDialog = nullptr;
}

// Popups raise no pause. The flag they set makes homeBtn close the popup and turns the store and
// settings buttons off.
void CurrencyBarHandler::onOpenedPopup(const void* sender) {
    if (!lastOpenedPopup) IsOpenedPopup = true;
    lastOpenedPopup = sender;
}

// A close from a popup other than the last opened one changes nothing.
void CurrencyBarHandler::onClosedPopup(const void* sender) {
    if (sender != lastOpenedPopup) return;
    lastOpenedPopup = nullptr;
    IsOpenedPopup = false;
}

// The coroutine keeps the view, not the characters, so the name must outlive the wait; both
// callers pass EventNames constants.
Routine CurrencyBarHandler::raiseAtEndOfFrame(std::string_view event) {
    co_await EndOfFrame{};
    EventCenter::instance().RaiseEvent(event, this);
}

void CurrencyBarHandler::setPaused(bool paused) {
    // Must be set before restyle, which reads it both directly and in its tween callbacks.
    IsPaused = paused;
    restyle();
}

void CurrencyBarHandler::restyle() {
    TweenManager& tweens = engine().service<TweenManager>();
    if (Image* image = homeBtnImage) {
        // Stops a fade still running on the image, so a quick pause and unpause do not pull its
        // alpha two ways.
        tweens.kill(image);
        // The picture is swapped while invisible, and IsPaused is read at that moment. Without a
        // valid sprite the old picture stays, but the fade back in still runs. Out and in take 0.2
        // s each, matching the 0.4 s chapter fades.
        fade(tweens, *image, 0, restyleSeconds).onComplete([this, image, &tweens] {
            const Sprite& sprite = IsPaused ? sprite_BackBtn : sprite_HomeBtn;
            if (sprite.valid()) {
                image->setSprite(sprite);
                image->setNativeSize();
                image->node().setPivot(sprite.pivot);
            }
            fade(tweens, *image, 1, restyleSeconds);
        });
    }
    if (inGamePlayScene()) restyleGamePlay();
}

void CurrencyBarHandler::restyleGamePlay() {
    TweenManager& tweens = engine().service<TweenManager>();
    const float to = IsPaused ? 0.f : 1.f;
    if (chapterText) {
        RichTextLabel* label = chapterText;
        // Activated first so that a fade in can be seen; the callback deactivates it again if the
        // game is paused by then.
        label->node().setActive(true);
        tweens.kill(label);
        // Each step reads the current colour and replaces only alpha, so a colour change made
        // during the fade survives.
        tweens.value(label, [label] { return label->color().a; },
                     [label](float a) { Color c = label->color(); c.a = a; label->setColor(c); }, to,
                     chapterFadeSeconds)
            .onComplete([this, label] { label->node().setActive(!IsPaused); });
    }
    if (Image* image = homeBGImage) {
        image->node().setActive(true);
        tweens.kill(image);
        fade(tweens, *image, to, chapterFadeSeconds).onComplete([this, image] {
            image->node().setActive(!IsPaused);
        });
    }
    if (Image* image = barBGImage) {
        const Sprite& sprite = IsPaused ? sprite_BackBarBG : sprite_HomeBarBG;
        if (sprite.valid()) image->setSprite(sprite);
        // The new backing is swept in from empty to full in both directions, unlike the label and
        // home backing, which fade.
        image->setFillAmount(0);
        tweens.kill(image);
        fill(tweens, *image, 1, chapterFadeSeconds);
    }
}

// The message dialog makes the bar's group refuse taps; the back key must respect it too.
bool CurrencyBarHandler::buttonsBlocked() const {
    // Two independent blocks: the flag set between purchase start and end, and the alpha groups
    // that apply to the bar's node.
    return disabledInteraction || !groupsAllowInteraction(node());
}

void CurrencyBarHandler::homeBtn() {
    if (buttonsBlocked()) return;
    if (!IsOpenedPopup) {
        EventCenter::instance().RaiseEvent(EventNames::BackButtonPressed, this);
        playClick();
        return;
    }
    // IsOpenedPopup is left alone here; onClosedPopup clears it once the popup reports its
    // closing. BackButtonPressed is not raised, so one press closes the popup without also leaving
    // the screen.
    if (PopupDialog* popup = PopupDialog::fromSender(lastOpenedPopup)) popup->ClosePopup();
}

void CurrencyBarHandler::iapBtn() {
    if (buttonsBlocked() || IsOpenedPopup) return;
    if (RewardDialogHandler* reward = RewardDialogHandler::instanceOrNull(); reward && reward->isShowDialog) return;
    // Sent after the checks, so refused taps are not counted.
    Analytics::send("iap_btn");
    playClick();
    if (IAPDialogHandler* store = IAPDialogHandler::instanceOrNull()) store->ShowIAPDialog();
}

void CurrencyBarHandler::SettingBtnOnPress() {
    if (buttonsBlocked() || IsOpenedPopup) return;
    // Wrapped in std::string because a bare literal would travel as a const char*, which a
    // std::any_cast to std::string does not match.
    EventCenter::instance().RaiseEvent(EventNames::RequestSystemDialog, this, std::string("SettingDialog"));
}

}  // namespace sl
