#include "screens/system/SystemDialog.h"

#include <string>

#include "platform/core/Log.h"
#include "screens/system/ScalePresentation.h"
#include "story/audio/SFXController.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

constexpr int requestId = 1, backId = 2, openedId = 3;

}  // namespace

std::string_view requestedType(const std::any& parameter) {
    if (const auto* text = std::any_cast<std::string>(&parameter)) return *text;
    if (const auto* view = std::any_cast<std::string_view>(&parameter)) return *view;
    if (const auto* chars = std::any_cast<const char*>(&parameter)) return *chars;
    return {};
}

void SystemDialog::awake() {
    canvasGroup = &alphaGroupOf(node());
}

void SystemDialog::onEnable() {
    EventCenter::instance().AddObserver(
        EventNames::RequestSystemDialog,
        EventHandler::bind(this, requestId, [this](const void* s, const std::any& p) { onRequest(s, p); }));
}

void SystemDialog::onDisable() {
    EventCenter::instance().RemoveObserver(EventNames::RequestSystemDialog,
                                           EventHandler::bind(this, requestId, [](const void*, const std::any&) {}));
    listenWhileOpen(false);
}

void SystemDialog::onRequest(const void*, const std::any& parameter) {
    if (requestedType(parameter) == dialogType()) OpenDialog();
}

void SystemDialog::listenWhileOpen(bool on) {
    EventCenter& bus = EventCenter::instance();
    EventHandler back = EventHandler::bind(this, backId, [this](const void*, const std::any&) {
        onBackButtonPressed();
    });
    EventHandler opened = EventHandler::bind(this, openedId, [this](const void* s, const std::any& p) {
        onOpenedSystemDialog(s, p);
    });
    // Removing first keeps one subscription however often a dialog opens.
    bus.RemoveObserver(EventNames::BackButtonPressed, back);
    bus.RemoveObserver(EventNames::OpenedSystemDialog, opened);
    if (!on) return;
    bus.AddObserver(EventNames::BackButtonPressed, back);
    bus.AddObserver(EventNames::OpenedSystemDialog, opened);
}

void SystemDialog::OpenDialog() {
    listenWhileOpen(true);
    EventCenter::instance().RaiseEvent(EventNames::OpenedSystemDialog, this);
    if (SFXController* sounds = SFXController::instance()) sounds->PlayClickSFX();
    logInfo("OpenSFX");
}

void SystemDialog::CloseDialog() {
    listenWhileOpen(false);
    EventCenter::instance().RaiseEvent(EventNames::ClosedSystemDialog, this);
    if (SFXController* sounds = SFXController::instance()) sounds->PlayCancelSFX();
    logInfo("CloseSFX");
}

void SystemDialog::onOpenedSystemDialog(const void* sender, const std::any&) {
    if (sender != this) CloseDialog();
}

void SystemDialog::onBackButtonPressed() { CloseDialog(); }

}  // namespace sl
