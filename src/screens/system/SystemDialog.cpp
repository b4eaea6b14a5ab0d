/*
 * A request whose type matches leads to the virtual OpenDialog, where a subclass does its own
 * steps and then calls the base part. That part raises an opened event, and any other open dialog
 * hears it and closes itself, which keeps one dialog open at a time without a central list. The
 * back key and opened events are listened to only while open.
 */
#include "screens/system/SystemDialog.h"

#include <string>

#include "platform/core/Log.h"
#include "screens/system/BusListening.h"
#include "screens/system/ScalePresentation.h"
#include "story/audio/SFXController.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

constexpr int requestId = 1, backId = 2, openedId = 3;

}  // namespace

// Accepts the three text forms a sender may put in the any. The returned view points into the
// parameter's text, so it must not be kept after the event.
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
    listen(EventNames::RequestSystemDialog, this, requestId, [this](const void* s, const std::any& p) { onRequest(s, p); });
}

void SystemDialog::onDisable() {
    stopListening(EventNames::RequestSystemDialog, this, requestId);
    // A dialog disabled while open must drop these listeners too, since they call back into this
    // object.
    listenWhileOpen(false);
}

void SystemDialog::onRequest(const void*, const std::any& parameter) {
    // A parameter of another type reads as empty text and so matches no named dialog.
    if (requestedType(parameter) == dialogType()) OpenDialog();
}

void SystemDialog::listenWhileOpen(bool on) {
    // Taken off first, so a dialog opened again still listens once.
    stopListening(EventNames::BackButtonPressed, this, backId);
    stopListening(EventNames::OpenedSystemDialog, this, openedId);
    if (!on) return;
    listen(EventNames::BackButtonPressed, this, backId, [this](const void*, const std::any&) { onBackButtonPressed(); });
    listen(EventNames::OpenedSystemDialog, this, openedId,
           [this](const void* sender, const std::any& p) { onOpenedSystemDialog(sender, p); });
}

void SystemDialog::OpenDialog() {
    // Listening starts before the event is raised, so the dialog can hear its own opening;
    // onOpenedSystemDialog leaves that one out by comparing the sender.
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
